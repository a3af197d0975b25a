/*
 * Builds float sample frames and turns them. MakeSampleFrame allocates a zeroed frame, and
 * SamplesFromRgb fills one from packed RGB bytes. TurnGeometry fixes the turn's centre, sine,
 * cosine, origin and output size. TurnedRows maps each output pixel back through Backward and
 * interpolates bilinearly from a window of source rows, and SourceRowsOfTurn names which rows that
 * window must hold for a band. TurnFrame chains these over a whole frame, using the full frame as
 * the window.
 */
#include "core/frames/SampleFrame.h"

#include "core/frames/SampleBand.h"

#include <algorithm>
#include <cmath>
#include <new>

SampleFrame MakeSampleFrame(int width, int height) {
    SampleFrame frame;
    if (width <= 0 || height <= 0) {
        return frame;
    }
    try {
        // The product is taken in size_t, so a side pair such as 50000 x 50000 does not overflow
        // int.
        frame.values.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                            0.f);
    } catch (const std::bad_alloc&) {
        return SampleFrame{};
    }
    // The sizes are set only after the allocation succeeds, so a failed allocation leaves an empty
    // frame rather than one whose sizes promise missing values.
    frame.width = width;
    frame.height = height;
    return frame;
}

SampleFrame SamplesFromRgb(const std::uint8_t* rgb, int width, int height) {
    // A null rgb gives an empty frame, so the loop runs zero times and rgb is never read.
    SampleFrame frame = rgb == nullptr ? SampleFrame{} : MakeSampleFrame(width, height);
    for (std::size_t i = 0; i < frame.values.size(); ++i, rgb += 3) {
        // The bytes promote to int, so the sum reaches at most 765 without wrapping.
        frame.values[i] = static_cast<float>(rgb[0] + rgb[1] + rgb[2]);
    }
    return frame;
}

// Turning counter-clockwise on screen, where rows grow downwards: a point right of the centre
// moves up.
void FrameTurn::Forward(double x, double y, double& tx, double& ty) const {
    const double dx = x - centreX;
    const double dy = y - centreY;
    tx = centreX + dx * cosine + dy * sine - originX;
    ty = centreY - dx * sine + dy * cosine - originY;
}

// This undoes Forward: it adds the origin back, then rotates with the transposed matrix, which is
// the opposite angle.
void FrameTurn::Backward(double tx, double ty, double& x, double& y) const {
    const double dx = tx + originX - centreX;
    const double dy = ty + originY - centreY;
    x = centreX + dx * cosine - dy * sine;
    y = centreY + dx * sine + dy * cosine;
}

FrameTurn TurnGeometry(int width, int height, double degrees) {
    FrameTurn turn;
    // Integer halving: a width of 5 puts the centre at 2, not 2.5.
    turn.centreX = width / 2;
    turn.centreY = height / 2;
    turn.width = width;
    turn.height = height;
    // A zero turn keeps the identity rotation, origin 0 and the original size.
    if (degrees == 0.0) {
        return turn;
    }
    const double radians = degrees * kRotationRadiansPerDegree;
    turn.cosine = std::cos(radians);
    turn.sine = std::sin(radians);
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    bool first = true;
    for (const double cx : {0.0, static_cast<double>(width)}) {
        for (const double cy : {0.0, static_cast<double>(height)}) {
            double tx = 0.0;
            double ty = 0.0;
            turn.Forward(cx, cy, tx, ty); // origin still 0
            minX = first ? tx : std::min(minX, tx);
            maxX = first ? tx : std::max(maxX, tx);
            minY = first ? ty : std::min(minY, ty);
            maxY = first ? ty : std::max(maxY, ty);
            first = false;
        }
    }
    // For example, turned corners spanning x from -0.3 to 10.7 give originX -1 and width 11 - (-1)
    // + 1 = 13.
    turn.originX = static_cast<int>(std::floor(minX));
    turn.originY = static_cast<int>(std::floor(minY));
    turn.width = static_cast<int>(std::ceil(maxX)) - turn.originX + 1;
    turn.height = static_cast<int>(std::ceil(maxY)) - turn.originY + 1;
    return turn;
}

void TurnedRows(const float* window, int windowFirst, int width, int height, const FrameTurn& turn,
                int firstRow, int rowCount, float* out) {
    const int lastX = width - 1;
    const int lastY = height - 1;
    const std::size_t stride = static_cast<std::size_t>(width);
    // Rows are indexed relative to windowFirst, so rows y0 and y1 must lie inside the window.
    auto at = [&](int x, int y) {
        return window[static_cast<std::size_t>(y - windowFirst) * stride +
                      static_cast<std::size_t>(x)];
    };
    for (int ty = firstRow; ty < firstRow + rowCount; ++ty) {
        for (int tx = 0; tx < turn.width; ++tx, ++out) {
            double x = 0.0;
            double y = 0.0;
            turn.Backward(tx, ty, x, y);
            // A point counts when it falls on a pixel of the original frame.
            if (x < -0.5 || y < -0.5 || x > lastX + 0.5 || y > lastY + 0.5) {
                *out = 0.f;
                continue;
            }
            // Points within the half-pixel margin are pulled onto the edge pixels.
            x = std::clamp(x, 0.0, static_cast<double>(lastX));
            y = std::clamp(y, 0.0, static_cast<double>(lastY));
            // x0 is capped at lastX - 1 so x1 stays in the frame; at x = lastX, fx = 1 reads the
            // last pixel whole. With width 1, both indices are 0.
            const int x0 = std::min(static_cast<int>(x), std::max(lastX - 1, 0));
            const int y0 = std::min(static_cast<int>(y), std::max(lastY - 1, 0));
            const int x1 = std::min(x0 + 1, lastX);
            const int y1 = std::min(y0 + 1, lastY);
            const double fx = x - x0;
            const double fy = y - y0;
            const double top = at(x0, y0) * (1.0 - fx) + at(x1, y0) * fx;
            const double bottom = at(x0, y1) * (1.0 - fx) + at(x1, y1) * fx;
            *out = static_cast<float>(top * (1.0 - fy) + bottom * fy);
        }
    }
}

void SourceRowsOfTurn(const FrameTurn& turn, int height, int firstRow, int lastRow, int& first,
                      int& last) {
    first = 0;
    last = -1;
    if (height <= 0 || firstRow > lastRow) {
        return;
    }
    double low = 0.0;
    double high = 0.0;
    bool seen = false;
    // Backward is affine, so the extreme y over the band's rectangle lies at one of its four
    // corners.
    for (const int ty : {firstRow, lastRow}) {
        for (const int tx : {0, std::max(turn.width - 1, 0)}) {
            double x = 0.0;
            double y = 0.0;
            turn.Backward(tx, ty, x, y);
            low = seen ? std::min(low, y) : y;
            high = seen ? std::max(high, y) : y;
            seen = true;
        }
    }
    // The sample rows on either side of every source point, with a row to spare for rounding.
    first = std::clamp(static_cast<int>(std::floor(low)) - 1, 0, height - 1);
    last = std::clamp(static_cast<int>(std::floor(high)) + 2, 0, height - 1);
    // When the whole band maps above or below the frame, first > last signals that no rows are
    // read.
    if (high < -0.5 || low > height - 0.5) {
        first = 0;
        last = -1; // the rows turn in from outside the frame: all 0
    }
}

SampleFrame TurnFrame(const SampleFrame& frame, double degrees, FrameTurn* turnOut) {
    const FrameTurn turn = TurnGeometry(frame.width, frame.height, degrees);
    if (turnOut != nullptr) {
        *turnOut = turn;
    }
    // The geometry is still reported through turnOut before the input is returned unchanged.
    if (degrees == 0.0 || frame.IsEmpty()) {
        return frame;
    }
    SampleFrame turned = MakeSampleFrame(turn.width, turn.height);
    if (turned.IsEmpty()) {
        return turned;
    }
    // The whole frame serves as the window, starting at row 0.
    TurnedRows(frame.values.data(), 0, frame.width, frame.height, turn, 0, turn.height,
               turned.values.data());
    return turned;
}
