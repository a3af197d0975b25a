// The module the command line loads for JPEG, GIF, PNG, BMP and TIFF files: the window
// toolkit's decoders behind one C function (see pictures/PictureDecoderModule.h). Initialises
// the toolkit without a display at its first use.
#include "pictures/PictureDecoderModule.h"
#include "views/ToolkitPictures.h"

#include <wx/image.h>
#include <wx/init.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void CopyText(const std::string& text, char* out, std::size_t size) {
    if (out == nullptr || size == 0) {
        return;
    }
    const std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

bool ToolkitReady() {
    static const bool ready = [] {
        static wxInitializer toolkit; // lives until the program ends
        if (!toolkit.IsOk()) {
            return false;
        }
        wxInitAllImageHandlers();
        return true;
    }();
    return ready;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int
starlume_decode_picture(const char* path, unsigned char** rgb, int* width, int* height, char* error,
                        std::size_t errorSize) {
    *rgb = nullptr;
    if (!ToolkitReady()) {
        CopyText("The picture decoders could not be initialised.", error, errorSize);
        return 1;
    }
    wxImage image;
    std::string text;
    if (DecodeToolkitImage(path, image, text) != 0) {
        CopyText(text, error, errorSize);
        return 1;
    }
    const std::size_t bytes = 3 * static_cast<std::size_t>(image.GetWidth()) *
                              static_cast<std::size_t>(image.GetHeight());
    auto* copy = static_cast<unsigned char*>(std::malloc(bytes));
    if (copy == nullptr) {
        CopyText("Out of memory!", error, errorSize);
        return 1;
    }
    std::memcpy(copy, image.GetData(), bytes);
    *rgb = copy;
    *width = image.GetWidth();
    *height = image.GetHeight();
    return 0;
}
