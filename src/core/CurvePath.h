#pragma once
// Turns a curve into the pixel polylines the graph strokes.
//
// Rules, in this order:
//  1. Display limits: a point left of `displayLeft` or right of `displayRight` is dropped; a
//     limit of 0 or less means no limit on that side.
//  2. Every remaining point is mapped to pixels (before truncation).
//  3. Each segment between consecutive points is clipped to the plot, widened by a few pixels
//     so the drawing context's own clip makes the exact edge: a zoomed peak keeps both flanks
//     up to the top of the plot, and a segment whose ends lie far outside still crosses the
//     plot at the right slope. Segments wholly outside are left out; the polyline breaks
//     there. Points that cannot be mapped (a zero span) break it too.
//  4. Where more than two consecutive points fall into one pixel column only the lowest and
//     the highest are kept, in their original order. The column is covered over the same
//     height, so the stroked picture is the same to the pixel column, but a 20,000-point curve
//     on a 1,500-pixel plot costs a fraction of the time.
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

// A mapped point before truncation to whole pixels.
struct ExactPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// How far beyond the plot clipped segments reach, in pixels: more than half the widest pen.
inline constexpr int kCurveClipPad = 16;

// Step 3: the parts of the polyline inside `rect` widened by `pad` on every side, truncated to
// pixels; single points are left out.
std::vector<std::vector<PixelPoint>> ClipPolyline(const std::vector<ExactPoint>& points,
                                                  const PlotRect& rect, int pad = kCurveClipPad);

// All four steps. `Point` is any type with float members x and y (SpectrumPoint).
template <typename Point>
std::vector<std::vector<PixelPoint>>
BuildCurvePolylines(const Point* points, int count, const AxisScale& scale, const GraphView& view,
                    const PlotRect& rect, const DisplayLimits& limits) {
    std::vector<ExactPoint> mapped;
    mapped.reserve(count > 0 ? static_cast<std::size_t>(count) : 0u);
    for (int i = 0; i < count; ++i) {
        const float x = points[i].x;
        if (limits.Excludes(x))
            continue;
        mapped.push_back(
            ExactPoint{MapXExact(scale, view, rect, x), MapYExact(scale, view, rect, points[i].y)});
    }
    std::vector<std::vector<PixelPoint>> lines = ClipPolyline(mapped, rect);
    for (auto& line : lines)
        line = ReduceToColumnExtremes(line);
    return lines;
}
