/*
 * Connects the toolkit's images with the program's Picture. It decodes files through the toolkit's
 * decoders, copies a decoded image into a Picture, hands a Picture's buffer to a toolkit image
 * without copying, and makes read-only views of toolkit images.
 */
#include "views/ToolkitPictures.h"

#include <wx/filename.h>
#include <wx/log.h>

int DecodeToolkitImage(const std::string& path, wxImage& image, std::string& error) {
    // Decoded into a local image so the caller's image stays unchanged on failure.
    wxImage fresh;
    {
        wxLogNull quiet; // a file that cannot be decoded is reported by the caller, once
        const wxString name = wxString::FromUTF8(path.c_str());
        if (!wxFileName::FileExists(name) || !fresh.LoadFile(name, wxBITMAP_TYPE_ANY) ||
            !fresh.IsOk()) {
            error = "Unable to load picture '" + path + "'.";
            return 1;
        }
    }
    image = fresh;
    return 0;
}

int DecodeToolkitPicture(const std::string& path, Picture& picture, std::string& error) {
    wxImage image;
    if (DecodeToolkitImage(path, image, error) != 0) {
        return 1;
    }
    // A failed copy is reported as running out of memory.
    if (!picture.CopyFrom(image.GetData(), image.GetWidth(), image.GetHeight())) {
        error = "Out of memory!";
        return 1;
    }
    return 0;
}

wxImage AdoptPicture(Picture&& picture) {
    // An empty picture gives an invalid image.
    if (picture.Empty()) {
        return wxImage();
    }
    const int width = picture.Width();
    const int height = picture.Height();
    // The image frees the buffer with free(), as the picture would have.
    return wxImage(width, height, picture.Release(), false);
}

PictureView ViewOfImage(const wxImage& image) {
    // An invalid image gives an empty view.
    if (!image.IsOk()) {
        return {};
    }
    return PictureView(image.GetData(), image.GetWidth(), image.GetHeight());
}
