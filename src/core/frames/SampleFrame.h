#pragma once
// A frame's own sample values, kept beside its 8-bit picture for the work that needs the data
// rather than what is shown: full-depth profiles, straightening, stacking and stretching.
// Values are physical (for FITS after BSCALE and BZERO), row after row, row 0 at the picture's
// top, one float per pixel.
#include <cstddef>
#include <cstdint>
#include <vector>

struct SampleFrame {
    int width = 0;
    int height = 0;
    std::vector<float> values; // width * height, or empty

    bool IsEmpty() const { return width <= 0 || height <= 0 || values.empty(); }
    float At(int x, int y) const {
        return values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    const float* Row(int y) const {
        return values.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    }
};

// A frame of width x height, all zero; an empty frame when a side is not positive or memory
// runs out.
SampleFrame MakeSampleFrame(int width, int height);

// The samples of an 8-bit RGB picture (3 bytes per pixel, no padding): R + G + B per pixel, the
// scale the 8-bit profile sums.
SampleFrame SamplesFromRgb(const std::uint8_t* rgb, int width, int height);

// Where the content of a turned frame went: the turned frame's origin relative to the original
// one (floor of the turned corners, as the toolkit's picture rotation places it) and the cosine
// and sine of the turn, so a point can be followed from the original into the turned frame.
struct FrameTurn {
    double cosine = 1.0;
    double sine = 0.0;
    double centreX = 0.0; // the turn's centre in the original frame: (width / 2, height / 2)
    double centreY = 0.0;
    int originX = 0; // turned frame pixel (0, 0) lies at original (originX, originY) before turning
    int originY = 0;
    int width = 0; // size of the turned frame
    int height = 0;

    // The position in the turned frame of the original point (x, y).
    void Forward(double x, double y, double& tx, double& ty) const;
    // The original point that lands on the turned frame's point (tx, ty).
    void Backward(double tx, double ty, double& x, double& y) const;
};

// The geometry of turning a width x height frame about (width / 2, height / 2) (integer halving)
// by `degrees` with the program's factor of 0.0174533 radians per degree; positive turns
// counter-clockwise on screen. The turned frame is the bounding box of the turned corners (floor
// of the smallest, ceiling of the largest coordinate, both ends included), the size and origin
// the toolkit's picture rotation gives, so the sample frame and the shown picture stay aligned.
FrameTurn TurnGeometry(int width, int height, double degrees);

// The frame turned as TurnGeometry describes, each sample interpolated bilinearly from the four
// nearest samples; points that come from outside the original frame are 0. A turn of 0 returns
// the frame unchanged.
SampleFrame TurnFrame(const SampleFrame& frame, double degrees, FrameTurn* turn = nullptr);

// Rows firstRow ... firstRow + rowCount - 1 of the turned frame TurnFrame makes, each
// turn.width floats, into `out`, value for value, from a window of the original width x height
// frame: `window` holds its rows windowFirst onwards and must hold every row SourceRowsOfTurn
// names for them. So a band of a turned frame costs the band, not the frame.
void TurnedRows(const float* window, int windowFirst, int width, int height, const FrameTurn& turn,
                int firstRow, int rowCount, float* out);
// The rows first ... last of the original frame (height rows high) that the turned rows
// firstRow ... lastRow read; first > last when they read none (all lie outside the frame).
void SourceRowsOfTurn(const FrameTurn& turn, int height, int firstRow, int lastRow, int& first,
                      int& last);
