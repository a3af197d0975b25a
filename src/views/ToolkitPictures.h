#pragma once
// The window toolkit's side of pictures: its decoders for JPEG, GIF, PNG, BMP and TIFF files,
// and the hand-over of a loaded or turned picture to a toolkit image without copying it.
#include "pictures/Picture.h"

#include <wx/image.h>

#include <string>

// Decodes a picture file as a toolkit image (alpha kept), without the toolkit's own log
// messages; 1 with "Unable to load picture '<path>'." when it cannot.
int DecodeToolkitImage(const std::string& path, wxImage& image, std::string& error);
// The same as an RGB picture: the decoder the shared loading steps use (SetPictureDecoder).
int DecodeToolkitPicture(const std::string& path, Picture& picture, std::string& error);

// A toolkit image that takes over the picture's buffer (the picture is left empty).
wxImage AdoptPicture(Picture&& picture);
// A read-only view of a toolkit image's RGB bytes.
PictureView ViewOfImage(const wxImage& image);
