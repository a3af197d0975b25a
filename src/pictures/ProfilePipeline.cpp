#include "pictures/ProfilePipeline.h"

#include "core/frames/ImageViewGeometry.h"
#include "pictures/PictureRotation.h"
#include "sources/FitsImage.h"
#include "sources/SerFile.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace {

std::atomic<PictureDecoder> installedDecoder{nullptr};

std::string QuotedPathMessage(const char* what, const std::string& path) {
    return std::string(what) + " '" + path + "'.";
}

// Opens a SER video and notes its size, frame count and depth in `found`.
int OpenSerVideo(const std::string& path, SerFile& ser, PictureInfo& found, std::string& error) {
    if (!ser.Open(path)) {
        error = ser.error;
        return 1;
    }
    found.width = ser.Width();
    found.height = ser.Height();
    found.frameCount = ser.FramesInFile();
    found.headerFrameCount = ser.FrameCount();
    found.bitDepth = ser.header.pixelDepth;
    return 0;
}

// Reads a FITS header and notes its size and sample width in `found`.
int ReadFitsHeader(const std::string& path, FitsImage& fits, PictureInfo& found,
                   std::string& error) {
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

// The refusal of a frame number outside the video.
int RefuseFrame(int frame, int frameCount, std::string& error) {
    error = "Frame " + std::to_string(frame) + " is not in the video (frames 0 to " +
            std::to_string(frameCount - 1) + ").";
    return 1;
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

void SetPictureDecoder(PictureDecoder decoder) {
    installedDecoder = decoder;
}

int ReadFitsPicture(FitsImage& fits, Picture& picture, std::string& error) {
    Picture fresh;
    if (fits.RgbSize() == 0 || !fresh.Allocate(fits.width, fits.height)) {
        error = "Out of memory!";
        return 1;
    }
    if (fits.ReadPixels(fresh.Data(), fresh.Size()) != 0) {
        error = fits.error;
        return 1;
    }
    picture = std::move(fresh);
    return 0;
}

int ReadNextSerPicture(SerFile& ser, Picture& picture, std::string& error) {
    Picture fresh;
    if (ser.RgbSize() == 0 || !fresh.Allocate(ser.Width(), ser.Height())) {
        error = "Out of memory!";
        return 1;
    }
    if (ser.ReadNextFrame(fresh.Data(), fresh.Size()) != 0) {
        error = ser.error;
        return 1;
    }
    picture = std::move(fresh);
    return 0;
}

int DecodePictureFile(const std::string& path, Picture& picture, std::string& error) {
    const PictureDecoder decoder = installedDecoder;
    if (decoder == nullptr) {
        error = QuotedPathMessage("Unable to load picture", path);
        return 1;
    }
    Picture fresh;
    if (decoder(path, fresh, error) != 0) {
        return 1;
    }
    picture = std::move(fresh);
    return 0;
}

int LoadPictureFile(const std::string& path, int frame, Picture& picture, std::string& error,
                    PictureInfo* info) {
    PictureInfo found;
    found.kind = ClassifyPictureName(path);
    found.frameCount = 1;
    if (found.kind != PictureKind::Ser && frame != 0) {
        error = "Only SER videos have more than one frame.";
        return 1;
    }
    Picture loaded;
    switch (found.kind) {
    case PictureKind::Ser: {
        SerFile ser;
        if (OpenSerVideo(path, ser, found, error) != 0) {
            return 1;
        }
        if (frame < 0 || frame >= ser.FrameCount()) {
            return RefuseFrame(frame, ser.FrameCount(), error);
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
    found.width = loaded.Width();
    found.height = loaded.Height();
    picture = std::move(loaded);
    if (info != nullptr) {
        *info = found;
    }
    return 0;
}

int LoadBandRows(const std::string& path, int frame, const SampleBand* band,
                 bool subtractBackground, PictureRows& rows, SampleBand& usedBand,
                 std::string& error) {
    const PictureKind kind = ClassifyPictureName(path);
    if (kind != PictureKind::Ser && kind != PictureKind::Fits) {
        // Decoders give the whole picture anyway.
        PictureRows whole;
        if (LoadPictureFile(path, frame, whole.rows, error) != 0) {
            return 1;
        }
        whole.width = whole.rows.Width();
        whole.height = whole.rows.Height();
        usedBand = band != nullptr ? *band : CentredBand(whole.height);
        rows = std::move(whole);
        return 0;
    }
    if (frame != 0 && kind != PictureKind::Ser) {
        error = "Only SER videos have more than one frame.";
        return 1;
    }

    PictureInfo found;
    SerFile ser;
    FitsImage fits;
    if (kind == PictureKind::Ser) {
        if (OpenSerVideo(path, ser, found, error) != 0) {
            return 1;
        }
        if (frame < 0 || frame >= ser.FrameCount()) {
            return RefuseFrame(frame, ser.FrameCount(), error);
        }
        if (frame >= ser.FramesInFile()) {
            // Refused as a whole-frame read refuses it, even if the band's rows are there.
            error = "Unable to read frame " + std::to_string(frame) + " (frames 0 to " +
                    std::to_string(ser.FrameCount() - 1) + "): the file ends early.";
            return 1;
        }
    } else if (ReadFitsHeader(path, fits, found, error) != 0) {
        return 1;
    }

    PictureRows window;
    window.width = found.width;
    window.height = found.height;
    usedBand = band != nullptr ? *band : CentredBand(found.height);
    int first = 0;
    int last = -1;
    SampleProfile::NeededRows(found.height, usedBand.top, usedBand.bottom, subtractBackground,
                              first, last);
    if (first <= last) {
        const int count = last - first + 1;
        if (!window.rows.Allocate(found.width, count)) {
            error = "Out of memory!";
            return 1;
        }
        window.firstRow = first;
        if (kind == PictureKind::Ser) {
            if (ser.ReadFrameRows(frame, first, count, window.rows.Data(), window.rows.Size()) !=
                0) {
                error = ser.error;
                return 1;
            }
        } else if (fits.ReadRows(first, count, window.rows.Data(), window.rows.Size()) != 0) {
            error = fits.error;
            return 1;
        }
    }
    rows = std::move(window);
    return 0;
}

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
        Picture picture;
        if (DecodePictureFile(path, picture, error) != 0) {
            return 1;
        }
        found.width = picture.Width();
        found.height = picture.Height();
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

int TurnedPicture(PictureView picture, double degrees, Picture& turned, int& centreX, int& centreY,
                  std::string& error) {
    centreX = picture.width / 2;
    centreY = picture.height / 2;
    int offsetX = 0;
    int offsetY = 0;
    if (!TurnPicture(picture, degrees * kRotationRadiansPerDegree, centreX, centreY, turned,
                     offsetX, offsetY)) {
        error = "Out of memory!";
        return 1;
    }
    // The result's origin lies at (offsetX, offsetY) of the original; the centre point moves
    // by the opposite amount.
    centreX -= offsetX;
    centreY -= offsetY;
    return 0;
}

int ExtractProfile(PictureView picture, SampleBand band, bool subtractBackground,
                   float backgroundFraction, SampleProfile& profile) {
    if (picture.Empty()) {
        return 1;
    }
    return profile.Extract(picture.rgb, picture.width, picture.height, band.top, band.bottom,
                           subtractBackground, backgroundFraction);
}

int ExtractProfile(const PictureRows& rows, SampleBand band, bool subtractBackground,
                   float backgroundFraction, SampleProfile& profile) {
    if (rows.rows.Empty()) {
        return 1;
    }
    return profile.ExtractFromRows(rows.rows.Data(), rows.firstRow, rows.rows.Height(), rows.width,
                                   rows.height, band.top, band.bottom, subtractBackground,
                                   backgroundFraction);
}
