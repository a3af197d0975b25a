#pragma once
// Reducing a light frame with calibration frames read from files: building master bias, dark
// and flat frames (FITS images or SER videos, every frame of a video counting as one frame),
// taking them off a light, saving a master as FITS. Window-free, shared by the window and the
// command line; everything touches only its arguments, so it may run off the UI thread.
#include "core/frames/CalibrationFrames.h"
#include "core/frames/SampleBand.h"
#include "core/frames/SampleFrame.h"
#include "core/frames/Stack.h"

#include <functional>
#include <string>
#include <vector>

// The files of each kind, in the user's order. A single FITS file is used as it is (a saved
// master, or one frame).
struct CalibrationFrameFiles {
    std::vector<std::string> bias, dark, flat;
    bool IsEmpty() const { return bias.empty() && dark.empty() && flat.empty(); }
};

// The masters built from CalibrationFrameFiles; an empty frame is a kind not given.
struct CalibrationMasters {
    SampleFrame bias, dark, flat;
    int bitDepth = 0;          // the frames' common depth (FrameFormat::bitDepth)
    double darkExposure = 0.0; // seconds, 0 unknown
    double flatExposure = 0.0; // seconds, 0 unknown
    std::string biasSource;    // the first file of each kind, for the messages
    std::string darkSource;
    std::string flatSource;
    bool HasAny() const { return !bias.IsEmpty() || !dark.IsEmpty() || !flat.IsEmpty(); }
};

// Called as frames are read, with the frames done so far (in whole frames' worth of rows, as
// masters read every frame a block of rows at a time) and the frames in all; going on while it
// returns true. Called on the working thread.
using ReductionProgress = std::function<bool(int done, int total)>;

// The text a cancelled build returns.
inline constexpr const char* kReductionCancelledMessage =
    "Building the calibration masters was cancelled.";

// Builds the masters of every kind given (CombinePixel's rule under `rule`). All frames must
// share one size and depth (else FrameMismatchMessage naming the two files). 0; 1 with a
// sentence for the user; 2 with kReductionCancelledMessage (masters then untouched).
int BuildCalibrationMasters(const CalibrationFrameFiles& files, CalibrationMasters& masters,
                            std::string& error, const ReductionProgress& progress = {},
                            StackRejection rule = StackRejection::SigmaClip);

// Reduces `light` (frame `frame` of `lightPath`, already loaded as its samples, not turned) in
// place with ApplyCalibration, its exposure read from the light's FITS header (EXPTIME or
// EXPOSURE); `band` is where the flat is normalised to 1 (a band of -1:-1, as SampleBand
// starts, is the centred band of the frame). 0, or 1 with FrameMismatchMessage when the
// masters' size or depth differ from the light's (light untouched).
int ReduceLightFrame(const std::string& lightPath, int frame, const CalibrationMasters& masters,
                     const SampleBand& band, SampleFrame& light, std::string& error);

// Writes a master as a 2-D FITS image (BITPIX -32) with BITDEPTH (the depth of the frames it
// was made from, so it is checked against lights as they are) and EXPTIME when known, through
// the program's safe writer. 0, or 1 with a sentence.
int SaveMasterFits(const SampleFrame& master, const std::string& path, std::string& error,
                   int bitDepth = 0, double exposure = 0.0);

// Saves every master built into `folder` as "master-bias.fits", "master-dark.fits" and
// "master-flat.fits". 0, or 1 with a sentence.
int SaveCalibrationMasters(const CalibrationMasters& masters, const std::string& folder,
                           std::string& error);

// Every frame of a SER video reduced with `masters` (when it has any), aligned onto frame 0 and
// combined per pixel under `rule` (StackSerVideo's stack when None and no masters); `band` as
// for ReduceLightFrame. The same outputs, statuses, texts and progress as StackSerVideo.
int StackReducedSerVideo(const std::string& path, const CalibrationMasters& masters,
                         const SampleBand& band, StackRejection rule, SampleFrame& stacked,
                         std::vector<FrameShift>& shifts, int& bitDepth, std::string& error,
                         const ReductionProgress& progress = {});
