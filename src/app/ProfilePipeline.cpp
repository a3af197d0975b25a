/*
 * Turns a file name into a 24-bit toolkit picture, reads a file's size and depth, rotates pictures
 * and sums a band into a profile. The name alone chooses the reader. SER and FITS readers write
 * straight into a freshly created picture buffer. Each step fills a local picture or PictureInfo
 * and assigns it to the caller's output only on success, so on failure the caller's values stay
 * unchanged. LoadPictureFile and ReadPictureInfo share the SER-opening and FITS-header helpers. A
 * FITS header is read before its pixels, because the pixel read needs the header's size.
 */
#include "app/ProfilePipeline.h"

#include "core/ImageViewGeometry.h"
#include "sources/FitsImage.h"
#include "sources/SerFile.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <cstddef>
#include <cstdint>

namespace {

// For example, "Unable to load picture" and "a.png" give "Unable to load picture 'a.png'.".
std::string QuotedPathMessage(const char* what, const std::string& path) {
    return std::string(what) + " '" + path + "'.";
}

// A picture of width x height whose buffer a reader fills in place: no second copy of a large
// frame. Returns false when the size is refused or memory runs out.
bool AllocatePicture(wxImage& picture, int width, int height, std::size_t expectedBytes) {
    // The reader's byte count must equal 3 bytes (RGB) per pixel, for example 921600 for 640 x
    // 480, so the buffer created below matches what the reader will write. The casts to size_t
    // keep the product from overflowing int.
    if (width <= 0 || height <= 0 ||
        expectedBytes != 3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return false;
    }
    wxImage fresh;
    // The buffer is not cleared, because the reader overwrites every byte.
    if (!fresh.Create(width, height, false) || fresh.GetData() == nullptr) {
        return false;
    }
    // wxImage shares its data by reference counting, so this assignment hands over the buffer
    // rather than copying the frame.
    picture = fresh;
    return true;
}

// Opens a SER video and notes its size, frame count and depth in `found`.
int OpenSerVideo(const std::string& path, SerFile& ser, PictureInfo& found, std::string& error) {
    if (!ser.Open(path)) {
        error = ser.error;
        return 1;
    }
    found.width = ser.Width();
    found.height = ser.Height();
    // FramesInFile counts the frames the file holds; FrameCount is the header's claim, which may
    // be larger.
    found.frameCount = ser.FramesInFile();
    found.headerFrameCount = ser.FrameCount();
    found.bitDepth = ser.header.pixelDepth;
    return 0;
}

// Reads a FITS header and notes its size and sample width in `found`.
int ReadFitsHeader(const std::string& path, FitsImage& fits, PictureInfo& found,
                   std::string& error) {
    // ReadFitsPicture relies on the width, height and RgbSize that this header read sets.
    fits.Init(path);
    if (fits.ReadHeader() != 0) {
        error = fits.error;
        return 1;
    }
    found.width = fits.width;
    found.height = fits.height;
    found.bitDepth = fits.bitpix;
    return 0;
}

} // namespace

PictureKind ClassifyPictureName(const std::string& path) {
    if (SerFile::IsSerName(path)) {
        return PictureKind::Ser;
    }
    if (FitsImage::IsFitsName(path)) {
        return PictureKind::Fits;
    }
    if (IsPictureName(path)) {
        return PictureKind::Picture;
    }
    return PictureKind::Unsupported;
}

int ReadFitsPicture(FitsImage& fits, wxImage& picture, std::string& error) {
    wxImage fresh;
    // A size the allocator refuses and a failed allocation are both reported as "Out of memory!".
    if (!AllocatePicture(fresh, fits.width, fits.height, fits.RgbSize())) {
        error = "Out of memory!";
        return 1;
    }
    if (fits.ReadPixels(fresh.GetData(), fits.RgbSize()) != 0) {
        error = fits.error;
        return 1;
    }
    picture = fresh;
    return 0;
}

int ReadNextSerPicture(SerFile& ser, wxImage& picture, std::string& error) {
    wxImage fresh;
    if (!AllocatePicture(fresh, ser.Width(), ser.Height(), ser.RgbSize())) {
        error = "Out of memory!";
        return 1;
    }
    if (ser.ReadNextFrame(fresh.GetData(), ser.RgbSize()) != 0) {
        error = ser.error;
        return 1;
    }
    picture = fresh;
    return 0;
}

int DecodePictureFile(const std::string& path, wxImage& picture, std::string& error) {
    wxImage fresh;
    {
        // The existence check comes first, so a missing file and an undecodable one give the same
        // single message.
        wxLogNull quiet; // a file that cannot be decoded is reported by the caller, once
        if (!wxFileName::FileExists(wxString::FromUTF8(path.c_str())) ||
            !fresh.LoadFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_ANY) || !fresh.IsOk()) {
            error = QuotedPathMessage("Unable to load picture", path);
            return 1;
        }
    }
    picture = fresh;
    return 0;
}

int LoadPictureFile(const std::string& path, int frame, wxImage& picture, std::string& error,
                    PictureInfo* info) {
    PictureInfo found;
    found.kind = ClassifyPictureName(path);
    found.frameCount = 1;
    // This check comes before any file is opened, so asking for frame 2 of a PNG fails at once.
    if (found.kind != PictureKind::Ser && frame != 0) {
        error = "Only SER videos have more than one frame.";
        return 1;
    }
    wxImage loaded;
    switch (found.kind) {
    case PictureKind::Ser: {
        SerFile ser;
        if (OpenSerVideo(path, ser, found, error) != 0) {
            return 1;
        }
        // The bound is the header's FrameCount. For a 100-frame video, frames 0 to 99 pass; frame
        // 100 gives "Frame 100 is not in the video (frames 0 to 99).".
        if (frame < 0 || frame >= ser.FrameCount()) {
            error = "Frame " + std::to_string(frame) + " is not in the video (frames 0 to " +
                    std::to_string(ser.FrameCount() - 1) + ").";
            return 1;
        }
        // The reader reads the frame after frameIndex at its place in the file, so a frame deep
        // in a long video is one read, not a walk through every frame before it.
        ser.frameIndex = frame - 1;
        if (ReadNextSerPicture(ser, loaded, error) != 0) {
            return 1;
        }
        break;
    }
    case PictureKind::Fits: {
        FitsImage fits;
        if (ReadFitsHeader(path, fits, found, error) != 0 ||
            ReadFitsPicture(fits, loaded, error) != 0) {
            return 1;
        }
        break;
    }
    case PictureKind::Picture:
        if (DecodePictureFile(path, loaded, error) != 0) {
            return 1;
        }
        found.bitDepth = 8;
        break;
    case PictureKind::Unsupported:
        error = kUnsupportedFormatMessage;
        return 1;
    }
    // The size is taken from the loaded picture, replacing any size the header gave.
    found.width = loaded.GetWidth();
    found.height = loaded.GetHeight();
    picture = loaded;
    if (info != nullptr) {
        *info = found;
    }
    return 0;
}

// SER and FITS need only their headers here; an ordinary picture is decoded in full, because
// decoding is the only way this code learns its size.
int ReadPictureInfo(const std::string& path, PictureInfo& info, std::string& error) {
    PictureInfo found;
    found.kind = ClassifyPictureName(path);
    found.frameCount = 1;
    switch (found.kind) {
    case PictureKind::Ser: {
        SerFile ser;
        if (OpenSerVideo(path, ser, found, error) != 0) {
            return 1;
        }
        break;
    }
    case PictureKind::Fits: {
        FitsImage fits;
        if (ReadFitsHeader(path, fits, found, error) != 0) {
            return 1;
        }
        break;
    }
    case PictureKind::Picture: {
        wxImage picture;
        if (DecodePictureFile(path, picture, error) != 0) {
            return 1;
        }
        found.width = picture.GetWidth();
        found.height = picture.GetHeight();
        found.bitDepth = 8;
        break;
    }
    case PictureKind::Unsupported:
        error = kUnsupportedFormatMessage;
        return 1;
    }
    info = found;
    return 0;
}

wxImage RotatedPicture(const wxImage& picture, double degrees, wxPoint& centre) {
    // The centre is set before the early return, so callers always receive it. Integer division
    // gives (50, 25) for a 101 x 50 picture.
    centre = wxPoint(picture.GetWidth() / 2, picture.GetHeight() / 2);
    if (!picture.IsOk() || degrees == 0.0) {
        return picture;
    }
    // The toolkit reports where the turned picture's origin lies relative to the original one;
    // the centre point moves by the opposite amount.
    wxPoint origin;
    wxImage turned = picture.Rotate(degrees * kRotationRadiansPerDegree, centre, true, &origin);
    // For example, a centre of (50, 25) with a reported origin of (-10, -5) becomes (60, 30) in
    // the turned picture.
    centre -= origin;
    return turned;
}

int ExtractProfile(const wxImage& picture, SampleBand band, bool subtractBackground,
                   float backgroundFraction, SampleProfile& profile) {
    // An invalid picture returns 1 and leaves the profile unchanged.
    if (!picture.IsOk()) {
        return 1;
    }
    // Only the band's top and bottom rows are passed; Extract's own result is returned as the
    // step's result.
    return profile.Extract(picture.GetData(), picture.GetWidth(), picture.GetHeight(), band.top,
                           band.bottom, subtractBackground, backgroundFraction);
}
