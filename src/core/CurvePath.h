#pragma once
// Turns a curve into the pixel polylines the graph strokes.
//
// Rules, in this order:
//  1. Display limits: a point left of `displayLeft` or right of `displayRight` is dropped; a
//     limit of 0 or less means no limit on that side.
//  2. Every remaining point is mapped to pixels.
//  3. Where more than two consecutive points fall into one pixel column only the lowest and
//     the highest are kept, in their original order. The column is covered over the same
//     height, so the stroked picture is the same to the pixel column, but a 20,000-point curve
//     on a 1,500-pixel plot costs a fraction of the time.
//  4. Consecutive kept points are joined, except that no segment starts at a point whose pixel
//     y is 0 or less (above the top of the window): the polyline breaks there.
#include "core/GraphGeometry.h"

#include <vector>

struct PixelPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PixelPoint& o) const { return x == o.x && y == o.y; }
};

// Display limits of the wavelength axis in A; -1 means none.
struct DisplayLimits {
    float left = -1.0f;
    float right = -1.0f;
    bool Excludes(float x) const {
        return (left > 0.0f && x < left) || (right > 0.0f && x > right);
    }
};

// Step 3 on already mapped points (exposed for tests).
std::vector<PixelPoint> ReduceToColumnExtremes(const std::vector<PixelPoint>& points);

// Step 4: the polylines to stroke; single points are left out.
std::vector<std::vector<PixelPoint>> SplitAtPointsAboveTop(const std::vector<PixelPoint>& points);

// All four steps. `Point` is any type with float members x and y (SpectrumPoint).
template <typename Point>
std::vector<std::vector<PixelPoint>>
BuildCurvePolylines(const Point* points, int count, const AxisScale& scale, const GraphView& view,
                    const PlotRect& rect, const DisplayLimits& limits) {
    std::vector<PixelPoint> mapped;
    mapped.reserve(count > 0 ? static_cast<std::size_t>(count) : 0u);
    for (int i = 0; i < count; ++i) {
        const float x = points[i].x;
        if (limits.Excludes(x))
            continue;
        mapped.push_back(
            PixelPoint{MapX(scale, view, rect, x), MapY(scale, view, rect, points[i].y)});
    }
    return SplitAtPointsAboveTop(ReduceToColumnExtremes(mapped));
}
