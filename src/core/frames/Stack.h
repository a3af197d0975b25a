#pragma once
// Aligning and averaging the frames of a video: each frame's sub-pixel shift against the first
// frame is measured by cross-correlating their column and row profiles, and the frames, shifted
// back onto the first, are averaged into one frame.
#include "core/frames/SampleFrame.h"

#include <vector>

// Largest shift searched, in pixels, along each axis (also at most a quarter of the frame).
inline constexpr int kMaxStackShift = 32;

struct FrameShift {
    double dx = 0.0; // columns
    double dy = 0.0; // rows
};

// The shift that lays `frame` onto `reference`: frame's content at (x, y) belongs at
// (x + dx, y + dy) of the reference. Along each axis the two frames are summed into profiles
// (columns summed over rows, rows over columns); the whole-pixel lag with the least squared
// difference is found first, then the fraction by minimising the same difference with the
// profile interpolated by a cubic (Catmull-Rom) curve. Frames of another size give (0, 0).
FrameShift MeasureShift(const SampleFrame& reference, const SampleFrame& frame);

// The same along one axis, for two profiles of equal length: the shift s that lays `profile`
// onto `reference` (reference[x] ~ profile[x - s]).
double MeasureProfileShift(const std::vector<double>& reference,
                           const std::vector<double>& profile);

// The frame moved by `shift` (bilinear interpolation): result(x, y) = frame(x - dx, y - dy).
// `covered` (optional) receives 1 where the source point falls on a pixel of the frame (up to
// half a pixel beyond the outer pixels' centres, which stand for it there), else 0, and the
// result is 0 there.
SampleFrame ShiftFrame(const SampleFrame& frame, FrameShift shift,
                       std::vector<unsigned char>* covered = nullptr);

// The mean of the frames each moved by its shift; every pixel averages the frames that cover
// it. Frames of another size than the first are left out. Empty without frames.
SampleFrame StackFrames(const std::vector<SampleFrame>& frames,
                        const std::vector<FrameShift>& shifts);
