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

// A frame's column profile (each column summed over the rows) and row profile (each row summed
// over the columns), non-finite samples counted as 0: what MeasureShift compares. A stack keeps
// the reference frame's profiles instead of the frame.
struct FrameProfiles {
    std::vector<double> columns;
    std::vector<double> rows;
};
// The profiles of a width x height frame of `values` (row after row), into `profiles` (reused).
void ProfilesOf(const float* values, int width, int height, FrameProfiles& profiles);
// MeasureShift from the two frames' profiles; (0, 0) when their lengths differ.
FrameShift MeasureShift(const FrameProfiles& reference, const FrameProfiles& frame);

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

// Rows firstRow ... firstRow + rowCount - 1 of ShiftFrame(frame, shift), value for value, into
// `out` (width floats per row), NaN where the moved frame does not cover a pixel. `window` holds
// the width x height frame's rows windowFirst onwards and must hold every row ShiftedSourceRows
// names for them. So a stack that combines a block of rows at a time reads only those rows.
void ShiftedRows(const float* window, int windowFirst, int width, int height, FrameShift shift,
                 int firstRow, int rowCount, float* out);
// The rows first ... last of a frame `height` rows high that ShiftedRows reads for rows
// firstRow ... lastRow; first > last when it reads none.
void ShiftedSourceRows(int height, FrameShift shift, int firstRow, int lastRow, int& first,
                       int& last);

// The mean of the frames each moved by its shift; every pixel averages the frames that cover
// it. Frames of another size than the first are left out. Empty without frames.
SampleFrame StackFrames(const std::vector<SampleFrame>& frames,
                        const std::vector<FrameShift>& shifts);

// The same mean built one frame at a time, so a stack holds one frame's sums and counts however
// many frames go in: Add each frame with its shift, then Mean. The result is StackFrames' for
// the same frames and shifts, value for value.
class FrameStacker {
public:
    // Starts an empty stack of width x height frames; false when a side is not positive or
    // memory runs out.
    bool Start(int width, int height);
    // Adds a frame of the started size (`values`, row after row) moved by `shift`, as
    // ShiftFrame moves it: each pixel it covers gains its moved sample.
    void Add(const float* values, FrameShift shift);
    // The mean so far (0 where no frame covered a pixel); empty when memory runs out.
    SampleFrame Mean() const;
    // Gives back the sums' memory.
    void Clear();

private:
    // The rectangle of pixels one added frame covered (columns and rows, ends excluded).
    struct Covered {
        int firstColumn;
        int endColumn;
        int firstRow;
        int endRow;
    };
    // A source row interpolated along the columns, kept while the next output row needs it.
    struct Interpolated {
        int source = -1;
        unsigned long age = 0;
        std::vector<double> values;
    };
    const double* Interpolate(const float* values, int y, int firstColumn, int endColumn);
    struct Run {
        int first;
        int end;
        int offset;
    };
    Run NeighbourRun(int firstColumn, int endColumn) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<double> sums_;
    std::vector<Covered> covered_;
    // Per column of the result, reused by every Add: where its source point lies.
    std::vector<int> x0_;
    std::vector<int> x1_;
    std::vector<double> fx_;
    Interpolated rows_[2];
    unsigned long age_ = 0;
    Run run_{0, 0, 0}; // of the frame being added
};
