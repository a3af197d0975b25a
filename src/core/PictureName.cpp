/*
 * Decides whether a file name names a picture by lower-casing its first 255 characters and
 * prefix-matching its extension against a fixed list.
 */
#include "core/PictureName.h"

#include <cctype>

bool IsPictureName(const std::string& name) {
    std::string lower = name.substr(0, 255);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const size_t dot = lower.rfind('.');
    const std::string ext = dot == std::string::npos ? lower : lower.substr(dot + 1);
    for (const char* accepted : {"jpg", "jpeg", "gif", "png", "bmp", "tif"}) {
        // A prefix test: "tiff" passes through "tif", and "jpgx" passes too.
        if (ext.compare(0, std::char_traits<char>::length(accepted), accepted) == 0) {
            return true;
        }
    }
    return false;
}
