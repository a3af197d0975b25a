#pragma once
// The boundary between the command line and the module that holds the window toolkit's picture
// decoders: a plain C function, so the module can be loaded on demand (dlopen) and the program
// itself never links the toolkit.
#include "pictures/Picture.h"

#include <cstddef>
#include <string>

inline constexpr const char* kPictureDecoderModuleName = "starlume-picture-decoders.so";
inline constexpr const char* kPictureDecoderFunctionName = "starlume_decode_picture";

// Decodes the file at `path` (UTF-8): 0 with *rgb (width * height * 3 bytes from malloc, to be
// freed by the caller) and the size; 1 with the text for the user in `error` (always
// terminated, cut to errorSize - 1 bytes).
extern "C" {
using PictureDecoderFunction = int (*)(const char* path, unsigned char** rgb, int* width,
                                       int* height, char* error, std::size_t errorSize);
}

// Calls a module's function and wraps its result in a picture.
int DecodeWithModule(PictureDecoderFunction decode, const std::string& path, Picture& picture,
                     std::string& error);
