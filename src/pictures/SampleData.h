#pragma once
// The frame's own sample values beside its 8-bit picture, for the work that needs the data:
// full-depth profiles, straightening, stacking and the display stretch. Window-free, shared by
// the image panel and the command line.
#include "core/calibration/SampleProfile.h"
#include "core/frames/CalibrationFrames.h"
#include "core/frames/SampleBand.h"
#include "core/frames/SampleFrame.h"
#include "core/frames/Stack.h"
#include "core/frames/Straighten.h"
#include "pictures/Picture.h"
#include "pictures/ProfilePipeline.h"

#include <functional>
#include <string>
#include <vector>

// The samples of a file: a FITS image's physical values, the raw samples of frame `frame` of a
// SER video, R + G + B of a decoded picture. 0, or 1 with the text for the user.
int LoadSampleFrame(const std::string& path, int frame, SampleFrame& samples, std::string& error);

// Whether a frame's profile is the sum of its own sample values rather than of its 8-bit
// picture: always with full depth; without it for FITS images of every sample width but 16 bits
// (8, 32, 64, -32, -64), whose picture is the display stretch, a curve the data do not follow, so
// the stretch is for the eye only. A 16-bit FITS image, a SER frame and a decoded picture sum
// their picture (the high byte, the 8-bit value, R + G + B).
bool ProfileSumsSamples(PictureKind kind, int bitDepth, bool fullDepth);

// The profile of a band of an unturned file as ProfileSumsSamples says: from the frame's
// samples (SampleProfile::ExtractSamples), else from the band's rows of its picture
// (LoadBandRows, ExtractProfile). `band` null means the centred band; `usedBand` receives it.
// 0, or 1 with the text for the user (empty when only the band left no rows to sum).
int ExtractFileProfile(const std::string& path, int frame, const SampleBand* band, bool fullDepth,
                       bool subtractBackground, float backgroundFraction, SampleProfile& profile,
                       SampleBand& usedBand, std::string& error);

// A window of a frame's samples: rows firstRow ... firstRow + rowCount - 1 of a frame width x
// height, `width` floats per row (no rows at all when the band missed the frame).
struct SampleRows {
    std::vector<float> values;
    int firstRow = 0;
    int rowCount = 0;
    int width = 0;
    int height = 0;
};
// What a full-depth profile of an unturned frame needs, and only that: for a FITS image or a
// SER frame only the rows of the band (and of the sky patch with `subtractBackground`) are read
// as samples; a decoded picture's samples are made whole. `band` null means the centred band of
// the frame's height; `usedBand` receives the band. Same refusals and texts as LoadSampleFrame
// followed by LoadPictureFile.
int LoadSampleBandRows(const std::string& path, int frame, const SampleBand* band,
                       bool subtractBackground, SampleRows& rows, SampleBand& usedBand,
                       std::string& error);
// The same for the frame turned by `degrees` (TurnFrame): only the turned rows the band and
// sky need are made, from only the original rows they read. The band (null: the centred band
// of the original height) moves with the frame's centre row as the command line's --rotate
// moves it, unless `bandOnTurned` says it already lies on the turned frame (a straightened
// band). `rows` is a window of the turned frame; the values are TurnFrame's.
int LoadTurnedSampleBandRows(const std::string& path, int frame, double degrees,
                             const SampleBand* band, bool bandOnTurned, bool subtractBackground,
                             SampleRows& rows, SampleBand& usedBand, std::string& error);
// The streak's tilt and band of frame `frame` of a file (Straighten over gathered columns): its
// rows read once, a block at a time, keeping only ChooseStreakColumns' columns. 0 (with
// `result.found` false when no streak stands out), or 1 with the text for the user; the same
// refusals as LoadSampleBandRows.
int StraightenFile(const std::string& path, int frame, StraightenResult& result,
                   std::string& error);
// The full-depth profile (SampleProfile::ExtractSamples) from such a window; 1 when the band
// leaves no rows of the frame, the profile then unchanged.
int ExtractSampleProfile(const SampleRows& rows, SampleBand band, bool subtractBackground,
                         float backgroundFraction, SampleProfile& profile);

// The 8-bit picture of samples as a loaded frame of that depth shows them: for 16-bit data the
// high byte (the FITS rule, FitsImage::GreyFromPhysical), for 8-bit data the value itself
// rounded and held to 0 ... 255. 1 with "Out of memory!".
int PictureOfSamples(const SampleFrame& samples, int bitDepth, Picture& picture,
                     std::string& error);

// Called after each frame a stack has added, with the frames done and the frames in all; the
// stack goes on while it returns true. Called on the stacking thread.
using StackProgress = std::function<bool(int framesDone, int frameCount)>;

// Every frame of a SER video aligned onto frame 0 and averaged. `shifts` receives, per frame,
// the shift that lays it onto frame 0 (frame 0's is 0, 0); `bitDepth` the video's depth.
// Frames are read, aligned and added one at a time into buffers kept for the whole video, so
// the memory it takes does not grow with the number of frames. 0; 1 with the text for the user;
// 2 with kStackCancelledMessage when `progress` returned false (outputs then untouched).
// Safe to run off the user-interface thread: it touches nothing but its arguments.
int StackSerVideo(const std::string& path, SampleFrame& stacked, std::vector<FrameShift>& shifts,
                  int& bitDepth, std::string& error, const StackProgress& progress = {});

// How StackSerVideo combines the frames beyond the plain mean.
struct StackSettings {
    // Per pixel over the frames that cover it (CombinePixel). Anything but None reads the video
    // twice: once to measure the shifts, then a block of rows of every frame at a time, so the
    // memory stays a fixed budget (at least one row per frame) whatever the number of frames.
    // Progress then counts both readings: frameCount * 2 in all.
    StackRejection rejection = StackRejection::None;
    // Called on each frame's rows as read (samples, first row, row count; the video's width per
    // row), before they are measured or added: the calibration of every frame.
    std::function<void(float* values, int firstRow, int rowCount)> prepare;
    // About how much the rows of every frame held at once may take when rejecting.
    std::size_t budgetBytes = std::size_t{64} << 20;
};
// StackSerVideo under `settings`; with the defaults, StackSerVideo itself.
int StackSerVideo(const std::string& path, SampleFrame& stacked, std::vector<FrameShift>& shifts,
                  int& bitDepth, std::string& error, const StackProgress& progress,
                  const StackSettings& settings);

// The picture stretched for display (core/Stretch.h, asinh curve) into `shown`: between the
// percentiles of `samples` when they are the picture's (same size), else of the picture itself.
int StretchedPicture(PictureView picture, const SampleFrame* samples, Picture& shown,
                     std::string& error);

// The message when a video is asked to stack and the file is no SER video.
inline constexpr const char* kStackNeedsVideoMessage =
    "Only a SER video can be stacked: please load one first.";
// The text a cancelled stack returns.
inline constexpr const char* kStackCancelledMessage = "Stacking was cancelled.";
// The message when no streak stands out of the sky.
inline constexpr const char* kNoStreakMessage = "No spectrum streak was found to straighten.";
