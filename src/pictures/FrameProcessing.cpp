/*
 * Applies a light frame's optional reduction and cosmic-ray cleaning, maps a band drawn on a
 * turned frame back to the unturned frame's rows, and turns processed samples into the 8-bit
 * picture shown for the file's kind.
 */
#include "pictures/FrameProcessing.h"

#include "core/frames/CalibrationFrames.h"
#include "core/frames/Stretch.h"
#include "pictures/Reduction.h"
#include "pictures/SampleData.h"

#include <algorithm>
#include <cmath>

bool FrameProcessing::Reduces() const {
    return masters != nullptr && masters->HasAny();
}

int ProcessLightFrame(const std::string& lightPath, int frame, const SampleFrame& raw,
                      const FrameProcessing& processing, const SampleBand& band,
                      SampleFrame& processed, int& cleaned, std::string& error) {
    cleaned = 0;
    // Working on a copy means `processed` is only assigned once every step has succeeded, so a
    // failed reduction leaves it as it was.
    SampleFrame result = raw;
    if (processing.Reduces() &&
        ReduceLightFrame(lightPath, frame, *processing.masters, band, result, error) != 0)
        return 1;
    if (processing.cleanCosmics)
        cleaned = CleanCosmicPixels(result);
    processed = std::move(result);
    return 0;
}

SampleBand BandOnUnturnedFrame(SampleBand band, int width, int height, double degrees) {
    if (degrees == 0.0 || width <= 0 || height <= 0)
        return KeepBandInside(band, height);
    const FrameTurn turn = TurnGeometry(width, height, degrees);
    double x = 0.0;
    double y = 0.0;
    // The band's middle at the turned frame's middle column is followed back; e.g. a band 100..120
    // has half height 10, so a back-mapped row 205 gives 195..215, keeping its 20-row height.
    turn.Backward(turn.width / 2.0, (band.top + band.bottom) / 2.0, x, y);
    const int middle = static_cast<int>(std::lround(y));
    const int below = (band.bottom - band.top) / 2;
    const SampleBand moved{middle - below, middle - below + (band.bottom - band.top)};
    return KeepBandInside(moved, height);
}

int PictureOfProcessedSamples(const SampleFrame& samples, PictureKind kind, int bitDepth,
                              Picture& picture, std::string& error) {
    if (kind == PictureKind::Picture) {
        SampleFrame mean = samples;
        // A decoded picture's samples hold R + G + B, so dividing by 3 gives the grey mean, e.g.
        // 90 + 120 + 150 = 360 becomes 120.
        for (float& v : mean.values)
            v /= 3.0f;
        return PictureOfSamples(mean, 8, picture, error);
    }
    // FITS images of any depth but 16 go through the asinh display stretch instead of
    // PictureOfSamples.
    if (kind == PictureKind::Fits && bitDepth != 16) {
        Picture made;
        if (samples.IsEmpty() || !made.Allocate(samples.width, samples.height)) {
            error = "Out of memory!";
            return 1;
        }
        StretchFrameToRgb(samples, StretchCurve::Asinh, made.Data());
        picture = std::move(made);
        return 0;
    }
    return PictureOfSamples(samples, bitDepth, picture, error);
}
