#pragma once
// Calibration frames: combining many frames of one kind (bias, dark, flat) into a master, taking
// the masters off a light frame, and removing isolated hot or cosmic-ray pixels from one frame.
//
// Combining, per pixel, the values the frames give there (CombinePixel):
//  - fewer than kFewFrames values: their median (with two, their mean), since a clipping
//    rule cannot tell an outlier from the rest among so few;
//  - else a sigma-clipped mean against the median: the scale is 1.4826 times the median
//    absolute deviation (the standard deviation for Gaussian noise, untouched by a few wild
//    values), or the values' root-mean-square deviation from the median when more than half of
//    them equal the median (integer samples of little noise); values further than
//    kClipSigmas scales from the median are left out, the rest averaged.
// So one cosmic ray in one of 20 frames is left out entirely, where a plain mean keeps 1/20 of
// it; with pure noise the result is the mean of nearly all values.
#include "core/frames/SampleBand.h"
#include "core/frames/SampleFrame.h"

#include <string>
#include <vector>

// How the values of a pixel over several frames are combined.
enum class StackRejection {
    None,      // plain mean (the stack's behaviour without rejection)
    SigmaClip, // sigma-clipped mean against the median (median below kFewFrames)
    Median,    // median of the values
};

// Below this many values a pixel's combination is their median.
inline constexpr int kFewFrames = 5;
// Values further from the median than this many robust standard deviations are rejected.
inline constexpr double kClipSigmas = 3.0;

// The combination of `count` values (reordered in place) under `rule`; 0 without values.
// Non-finite values are left out.
float CombinePixel(float* values, int count, StackRejection rule);

// Combines frames of one size pixel by pixel, a block of rows at a time, so a master of any
// number of frames holds only one block of rows of every frame: Start, then for each block
// (Rows() tells which) fill every frame's rows with Fill and call Combine, until Done().
class BlockCombiner {
public:
    // Starts combining `frameCount` frames of width x height under `rule`, with blocks sized so
    // the frames' rows take about `budgetBytes` (at least one row per frame). False when a side
    // or the frame count is not positive, or memory runs out.
    bool Start(int width, int height, int frameCount, StackRejection rule,
               std::size_t budgetBytes = std::size_t{64} << 20);
    bool Done() const { return next_ >= height_; }
    // The block's first row and row count.
    int FirstRow() const { return next_; }
    int RowCount() const;
    // Where frame `frame`'s rows of the current block go: RowCount() * width floats.
    float* Fill(int frame);
    // Combines the block into the result and moves to the next block.
    void Combine();
    // The combined frame once Done() (moved out).
    SampleFrame Take();

private:
    int width_ = 0;
    int height_ = 0;
    int frames_ = 0;
    int block_ = 0;
    int next_ = 0;
    StackRejection rule_ = StackRejection::SigmaClip;
    std::vector<float> rows_; // frames_ * block_ * width_
    std::vector<float> pixel_;
    SampleFrame result_;
};

// The size and sample depth of a frame as a calibration check sees them: depth is the FITS
// BITPIX (8, 16, 32, -32, -64) or the SER bits per sample; 0 for a decoded picture.
struct FrameFormat {
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    bool operator==(const FrameFormat& o) const {
        return width == o.width && height == o.height && bitDepth == o.bitDepth;
    }
    bool operator!=(const FrameFormat& o) const { return !(*this == o); }
};

// "640 x 480, 16-bit" / "32-bit floating-point" / "8-bit picture".
std::string DescribeFrameFormat(const FrameFormat& format);

// The refusal of a calibration frame that does not fit: "The dark frame 'd.fits' (640 x 480,
// 16-bit) does not match 'light.fits' (800 x 600, 16-bit): calibration frames must have the
// size and depth of the picture they correct." `kind` is "bias", "dark" or "flat".
std::string FrameMismatchMessage(const std::string& kind, const std::string& framePath,
                                 const FrameFormat& frameFormat, const std::string& otherPath,
                                 const FrameFormat& otherFormat);

// What ApplyCalibration takes off a light frame; a null frame is not applied.
struct CalibrationSet {
    const SampleFrame* bias = nullptr;
    const SampleFrame* dark = nullptr; // with its bias, as combined
    const SampleFrame* flat = nullptr; // raw, as combined
    // Seconds, 0 when unknown.
    double lightExposure = 0.0;
    double darkExposure = 0.0;
    double flatExposure = 0.0;
};

// The factor the dark current is scaled by for a frame exposed `exposure` seconds: the ratio
// to the dark's exposure when both are known and a bias separates the dark current from the
// bias, else 1 (a dark that still holds its bias is taken off whole: scaling it would scale the
// bias too).
double DarkScale(double exposure, double darkExposure, bool haveBias);

// Flat values below this fraction of the band's mean are not divided by (dead or vignetted
// to black): the pixel is left as it is.
inline constexpr double kMinFlatLevel = 0.05;

// What ApplyCalibrationRows takes off each pixel, worked out once for frames of one size: the
// set's bias and dark (not copied: they must outlive the plan), the light's dark scale and the
// flat's gain per pixel.
struct CalibrationPlan {
    int width = 0;
    int height = 0;
    const SampleFrame* bias = nullptr;
    const SampleFrame* dark = nullptr;
    double darkScale = 1.0;
    std::vector<float> gain; // the normalised flat; empty without a flat, 1 where not divided
    bool IsEmpty() const { return bias == nullptr && dark == nullptr && gain.empty(); }
};

// The plan for width x height lights (frames of another size in `set` are not applied):
//   light - bias - scale * (dark - bias)     with a bias
//   light - dark                             without a bias (the dark holds the bias)
// then divided by the flat less its own bias and dark, normalised so its mean over the rows of
// `band` (clamped to the frame; the whole frame when that leaves nothing) is 1. With a bias the
// flat loses the dark current scaled to its exposure, or none when either exposure is unknown
// (a guess of 1 would take a long dark's current off a short flat); without a bias it loses the
// whole dark, the only measure of its offset. Flat pixels below kMinFlatLevel divide nothing.
// False (plan empty) when memory runs out.
bool PlanCalibration(const CalibrationSet& set, int width, int height, SampleBand band,
                     CalibrationPlan& plan);

// Applies the plan to rows firstRow ... firstRow + rowCount - 1 of a light (`values`, row after
// row, plan.width floats each). Non-finite samples stay as they are.
void ApplyCalibrationRows(const CalibrationPlan& plan, float* values, int firstRow, int rowCount);

// The plan applied to a whole frame in place; false when memory ran out (frame untouched).
bool ApplyCalibration(SampleFrame& light, const CalibrationSet& set, SampleBand band);

// The single-frame cleaning of isolated bright pixels (hot pixels, cosmic-ray hits).
struct CosmicCleaning {
    // A pixel's excess over its 8 neighbours' median must exceed this many times the frame's
    // robust noise of that excess...
    double sigmas = 5.0;
    // ...and this many times the neighbours' own excess over the ring of 16 pixels around
    // them: a star, a streak or a line rises gradually, a hit does not.
    double contrast = 2.0;
};

// Replaces each pixel that stands out as CosmicCleaning says (decided on the frame as given)
// by interpolating along its row between the nearest pixels on either side that do not stand
// out, within 3 columns: a spectrum changes slowly along the rows, while across them a streak's
// profile is steep and its neighbours' median would cut its crest. With no such pixel it takes
// its 8 neighbours' median. Returns how many pixels were replaced. Frames smaller than 5 x 5
// are left alone.
int CleanCosmicPixels(SampleFrame& frame, const CosmicCleaning& cleaning = {});
