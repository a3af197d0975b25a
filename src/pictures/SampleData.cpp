#include "pictures/SampleData.h"

#include "core/frames/Stretch.h"
#include "pictures/ProfilePipeline.h"
#include "sources/FitsImage.h"
#include "sources/SerFile.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr const char* kOutOfMemory = "Out of memory!";

} // namespace

int LoadSampleFrame(const std::string& path, int frame, SampleFrame& samples, std::string& error) {
    SampleFrame loaded;
    switch (ClassifyPictureName(path)) {
    case PictureKind::Ser: {
        SerFile ser;
        if (!ser.Open(path)) {
            error = ser.error;
            return 1;
        }
        if (frame < 0 || frame >= ser.FrameCount()) {
            error = "Frame " + std::to_string(frame) + " is not in the video (frames 0 to " +
                    std::to_string(ser.FrameCount() - 1) + ").";
            return 1;
        }
        ser.frameIndex = frame - 1;
        std::vector<std::uint8_t> rgb;
        if (ser.ReadNextFrame(rgb) != 0 || ser.FrameSamples(loaded.values) != 0) {
            error = ser.error;
            return 1;
        }
        loaded.width = ser.Width();
        loaded.height = ser.Height();
        break;
    }
    case PictureKind::Fits: {
        FitsImage fits;
        fits.Init(path);
        if (fits.ReadHeader() != 0 || fits.ReadSamples(loaded.values) != 0) {
            error = fits.error;
            return 1;
        }
        loaded.width = fits.width;
        loaded.height = fits.height;
        break;
    }
    case PictureKind::Picture: {
        if (frame != 0) {
            error = "Only SER videos have more than one frame.";
            return 1;
        }
        Picture picture;
        if (DecodePictureFile(path, picture, error) != 0) {
            return 1;
        }
        loaded = SamplesFromRgb(picture.Data(), picture.Width(), picture.Height());
        if (loaded.IsEmpty()) {
            error = kOutOfMemory;
            return 1;
        }
        break;
    }
    case PictureKind::Unsupported:
        error = kUnsupportedFormatMessage;
        return 1;
    }
    samples = std::move(loaded);
    return 0;
}

bool ProfileSumsSamples(PictureKind kind, int bitDepth, bool fullDepth) {
    return fullDepth || (kind == PictureKind::Fits && bitDepth != 16);
}

int ExtractFileProfile(const std::string& path, int frame, const SampleBand* band, bool fullDepth,
                       bool subtractBackground, float backgroundFraction, SampleProfile& profile,
                       SampleBand& usedBand, std::string& error) {
    const PictureKind kind = ClassifyPictureName(path);
    int bitDepth = 0;
    if (kind == PictureKind::Fits && !fullDepth) {
        FitsImage fits;
        fits.Init(path);
        if (fits.ReadHeader() != 0) {
            error = fits.error;
            return 1;
        }
        bitDepth = fits.bitpix;
    }
    if (ProfileSumsSamples(kind, bitDepth, fullDepth)) {
        SampleFrame samples;
        if (LoadSampleFrame(path, frame, samples, error) != 0) {
            return 1;
        }
        usedBand = band != nullptr ? *band : CentredBand(samples.height);
        return profile.ExtractSamples(samples.values.data(), samples.width, samples.height,
                                      usedBand.top, usedBand.bottom, subtractBackground,
                                      backgroundFraction);
    }
    PictureRows rows;
    if (LoadBandRows(path, frame, band, subtractBackground, rows, usedBand, error) != 0) {
        return 1;
    }
    return ExtractProfile(rows, usedBand, subtractBackground, backgroundFraction, profile);
}

int PictureOfSamples(const SampleFrame& samples, int bitDepth, Picture& picture,
                     std::string& error) {
    Picture made;
    if (samples.IsEmpty() || !made.Allocate(samples.width, samples.height)) {
        error = kOutOfMemory;
        return 1;
    }
    std::uint8_t* out = made.Data();
    for (const float v : samples.values) {
        std::uint8_t grey = 0;
        if (bitDepth > 8) {
            grey = FitsImage::GreyFromPhysical(v);
        } else if (std::isfinite(v)) {
            grey = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 255.f)));
        }
        out[0] = out[1] = out[2] = grey;
        out += 3;
    }
    picture = std::move(made);
    return 0;
}

int StackSerVideo(const std::string& path, SampleFrame& stacked, std::vector<FrameShift>& shifts,
                  int& bitDepth, std::string& error) {
    if (ClassifyPictureName(path) != PictureKind::Ser) {
        error = kStackNeedsVideoMessage;
        return 1;
    }
    SerFile ser;
    if (!ser.Open(path)) {
        error = ser.error;
        return 1;
    }
    std::vector<SampleFrame> frames;
    std::vector<std::uint8_t> rgb;
    try {
        for (int k = 0; k < ser.FrameCount(); ++k) {
            SampleFrame f;
            if (ser.ReadNextFrame(rgb) != 0 || ser.FrameSamples(f.values) != 0) {
                error = ser.error;
                return 1;
            }
            f.width = ser.Width();
            f.height = ser.Height();
            frames.push_back(std::move(f));
        }
    } catch (const std::bad_alloc&) {
        error = kOutOfMemory;
        return 1;
    }
    std::vector<FrameShift> measured(frames.size());
    for (std::size_t k = 1; k < frames.size(); ++k) {
        measured[k] = MeasureShift(frames[0], frames[k]);
    }
    SampleFrame result = StackFrames(frames, measured);
    if (result.IsEmpty()) {
        error = kOutOfMemory;
        return 1;
    }
    stacked = std::move(result);
    shifts = std::move(measured);
    bitDepth = ser.header.pixelDepth;
    return 0;
}

int StretchedPicture(PictureView picture, const SampleFrame* samples, Picture& shown,
                     std::string& error) {
    Picture made;
    if (picture.Empty() || !made.Allocate(picture.width, picture.height)) {
        error = kOutOfMemory;
        return 1;
    }
    if (samples != nullptr && samples->width == picture.width &&
        samples->height == picture.height && !samples->IsEmpty()) {
        StretchFrameToRgb(*samples, StretchCurve::Asinh, made.Data());
    } else {
        std::copy_n(picture.rgb, made.Size(), made.Data());
        StretchRgbInPlace(made.Data(), made.Width(), made.Height(), StretchCurve::Asinh);
    }
    shown = std::move(made);
    return 0;
}
