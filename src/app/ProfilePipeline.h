#pragma once
// From a file on disk to a sample profile, without any window: the steps the image panel and
// the command line share. Load a FITS image, a SER frame or a JPEG/GIF/PNG/BMP/TIFF picture as a
// toolkit image, rotate it as the rotate buttons do, and sum a band of it into a profile.
//
// Needs the toolkit initialised with its image handlers (wxInitAllImageHandlers), but no
// display. Every step returns 0 on success and 1 on failure with the text for the user in
// `error`; nothing is shown or logged here.
#include "core/SampleBand.h"
#include "core/SampleProfile.h"

#include <wx/image.h>

#include <string>

class FitsImage;
class SerFile;
class Spectrum;

// What kind of file a name denotes. The tests run in this order, so a name carrying both a SER
// and a FITS extension is a SER video.
enum class PictureKind { Ser, Fits, Picture, Unsupported };
PictureKind ClassifyPictureName(const std::string& path);

inline constexpr const char* kUnsupportedFormatMessage =
    "This is not a supported image file format!";

struct PictureInfo {
    PictureKind kind = PictureKind::Unsupported;
    int width = 0;
    int height = 0;
    int frameCount = 0;       // whole frames in the file (SER videos); 1 for everything else
    int headerFrameCount = 0; // frames a SER header claims, which may be more than the file holds
    int bitDepth = 0;   // FITS BITPIX, SER pixel depth; 8 for decoded pictures
};

// Reads what the header says (SER, FITS) or decodes the picture to learn its size.
int ReadPictureInfo(const std::string& path, PictureInfo& info, std::string& error);

// The grey picture of a FITS image whose header was read successfully (`fits.ReadHeader()`
// returned 0). The reader converts straight into the picture's own buffer.
int ReadFitsPicture(FitsImage& fits, wxImage& picture, std::string& error);
// The next frame of an opened SER video as a grey picture (advances `ser.frameIndex`).
int ReadNextSerPicture(SerFile& ser, wxImage& picture, std::string& error);
// A JPEG, GIF, PNG, BMP or TIFF picture, any format the handlers know, without the toolkit's
// own log messages.
int DecodePictureFile(const std::string& path, wxImage& picture, std::string& error);

// Any supported file by its name: frame `frame` (from 0) of a SER video, a FITS image or a
// picture. `frame` must be 0 for anything but a SER video. `info` (optional) receives the
// kind, size and frame count.
int LoadPictureFile(const std::string& path, int frame, wxImage& picture, std::string& error,
                    PictureInfo* info = nullptr);

// The picture turned about its centre (width / 2, height / 2) by `degrees` (positive turns it
// counter-clockwise on screen), with interpolation. The result grows to the bounding box of the
// turned content; uncovered corners are black. `centre` receives where the centre point lies in
// the result, so a band or a screen position can follow the content. A turn of 0 gives the
// picture itself. Callers turn the loaded picture by the total angle each time, so turns never
// re-sample an already turned picture.
wxImage RotatedPicture(const wxImage& picture, double degrees, wxPoint& centre);

// Sums the band of `picture` into `profile` (see SampleProfile::Extract); 1 when the band leaves
// no rows of the picture, the profile then unchanged.
int ExtractProfile(const wxImage& picture, SampleBand band, bool subtractBackground,
                   float backgroundFraction, SampleProfile& profile);
