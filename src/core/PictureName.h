#pragma once
// Recognising picture files by name, shared by the image panel and the command line.
#include <string>

// True when the text after the name's last dot (the whole name when there is none), lower-cased,
// begins with "jpg", "jpeg", "gif", "png", "bmp", "tif" or "tiff". A prefix test: "pngx" passes.
// Only the first 255 characters of the name are considered.
bool IsPictureName(const std::string& name);
