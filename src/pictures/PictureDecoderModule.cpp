/*
 * Calls a loaded decoder function with a 512-byte error buffer and hands its malloc'd pixels to a
 * Picture.
 */
#include "pictures/PictureDecoderModule.h"

#include <cstdlib>

int DecodeWithModule(PictureDecoderFunction decode, const std::string& path, Picture& picture,
                     std::string& error) {
    unsigned char* rgb = nullptr;
    int width = 0;
    int height = 0;
    char text[512] = {};
    if (decode(path.c_str(), &rgb, &width, &height, text, sizeof text) != 0) {
        // Any pixels the picture does not take are freed here; freeing null does nothing.
        std::free(rgb);
        error = text;
        return 1;
    }
    if (!picture.Adopt(rgb, width, height)) {
        std::free(rgb);
        error = "Unable to load picture '" + path + "'.";
        return 1;
    }
    return 0;
}
