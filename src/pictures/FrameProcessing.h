#pragma once
// What the image panel does to a light frame's own samples before it shows and sums them while
// the reduction switches are on: the calibration frames taken off (Reduction.h), then isolated
// hot and cosmic-ray pixels cleaned (CleanCosmicPixels), and the picture shown made from the
// result as the file's own picture is made from its samples. Window-free.
#include "core/frames/SampleBand.h"
#include "core/frames/SampleFrame.h"
#include "pictures/Picture.h"
#include "pictures/ProfilePipeline.h"

#include <string>

struct CalibrationMasters;

struct FrameProcessing {
    // The masters to reduce with; none (null, or masters without any frame) leaves the
    // samples unreduced.
    const CalibrationMasters* masters = nullptr;
    // Clean isolated hot and cosmic-ray pixels (a single frame; a stack rejects them itself).
    bool cleanCosmics = false;

    bool Reduces() const;
    bool IsActive() const { return Reduces() || cleanCosmics; }
};

// `raw` (frame `frame` of `lightPath`) reduced and cleaned as `processing` says into
// `processed`; `band` (rows of the unturned frame) is where the flat is normalised to 1.
// `cleaned` receives how many pixels were cleaned. 0, or 1 with ReduceLightFrame's sentence
// (`processed` then untouched).
int ProcessLightFrame(const std::string& lightPath, int frame, const SampleFrame& raw,
                      const FrameProcessing& processing, const SampleBand& band,
                      SampleFrame& processed, int& cleaned, std::string& error);

// The band of a frame turned by `degrees` (TurnGeometry of the unturned width x height frame),
// as rows of the unturned frame: its middle row at the turned frame's middle column followed
// back into the unturned frame, its height kept, clamped to the frame. The band itself for no
// turn.
SampleBand BandOnUnturnedFrame(SampleBand band, int width, int height, double degrees);

// The 8-bit picture of processed samples, as a frame of that kind and depth is shown when
// loaded: a 16-bit FITS image or a SER frame by its high byte or value (PictureOfSamples), other
// FITS images through the display stretch, a decoded picture's R + G + B as the grey of their
// mean. 1 with "Out of memory!".
int PictureOfProcessedSamples(const SampleFrame& samples, PictureKind kind, int bitDepth,
                              Picture& picture, std::string& error);
