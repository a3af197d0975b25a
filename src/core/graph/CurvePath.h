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
//  4. Where more than two consecutive points fall into one pixel column, only the first, the
//     lowest, the highest and the last are kept (lowest and highest in their original order,
//     repeats of the point before them dropped). All points of a column share its x, so the
//     polyline inside the column is a vertical zigzag that covers exactly the span from the
//     lowest to the highest point, and it is entered at the first point and left at the last:
//     the reduced polyline covers the same pixels, yet a 20,000-point curve on a 1,500-pixel
//     plot strokes at most 4 vertices per column.
// A polyline left with fewer than two distinct points covers nothing and is left out.
#include "core/graph/GraphGeometry.h"
#include "core/spectrum/Spectrum.h"

#include <cstddef>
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

// A mapped point before truncation to whole pixels.
struct ExactPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// How far beyond the plot clipped segments reach, in pixels: more than half the widest pen.
inline constexpr int kCurveClipPad = 16;

// Polylines stored one after another in one buffer: polyline k is points[Begin(k)] up to, not
// including, points[ends[k]]. Clear() keeps the capacity, so a buffer that is refilled at every
// paint stops allocating once it has grown to the curve's size.
struct CurvePolylines {
    std::vector<PixelPoint> points;
    std::vector<std::size_t> ends;

    std::size_t LineCount() const { return ends.size(); }
    std::size_t Begin(std::size_t k) const { return k == 0 ? 0 : ends[k - 1]; }
    std::size_t Size(std::size_t k) const { return ends[k] - Begin(k); }
    const PixelPoint* Line(std::size_t k) const { return points.data() + Begin(k); }
    void Clear() {
        points.clear();
        ends.clear();
    }
};

// Step 4 as the points arrive: appends the reduced polyline to `out`. Flush() ends the column
// being gathered (at the end of a polyline).
class ColumnReducer {
public:
    explicit ColumnReducer(std::vector<PixelPoint>& out) : m_out(out) {}
    void Add(const PixelPoint& p);
    void Flush();

private:
    void Keep(const PixelPoint& p);

    std::vector<PixelPoint>& m_out;
    bool m_open = false;
    int m_count = 0;
    PixelPoint m_first;
    PixelPoint m_last;
    PixelPoint m_low;
    PixelPoint m_high;
    bool m_lowFirst = true; // the lowest point came before the highest
    bool m_kept = false;    // a point of the column is already in m_out
};

// Steps 3 and 4 on mapped points as they arrive, into `out` (cleared first). With
// reduceColumns false only step 3 is done.
class CurvePathWriter {
public:
    CurvePathWriter(const PlotRect& rect, int pad, CurvePolylines& out, bool reduceColumns = true);
    void Add(const ExactPoint& p);
    // Ends the last polyline; call once after the last point.
    void Finish();

private:
    void Emit(const PixelPoint& p);
    void EndLine();

    double m_left;
    double m_top;
    double m_right;
    double m_bottom;
    CurvePolylines& m_out;
    bool m_reduce;
    ColumnReducer m_reducer;
    ExactPoint m_previous;
    bool m_hasPrevious = false;
    bool m_lineOpen = false;
};

// Step 4 on already mapped points (exposed for tests).
std::vector<PixelPoint> ReduceToColumnExtremes(const std::vector<PixelPoint>& points);

// Step 3: the parts of the polyline inside `rect` widened by `pad` on every side, truncated to
// pixels; single points are left out.
std::vector<std::vector<PixelPoint>> ClipPolyline(const std::vector<ExactPoint>& points,
                                                  const PlotRect& rect, int pad = kCurveClipPad);

// All four steps into `out`. `Point` is any type with float members x and y (SpectrumPoint).
template <typename Point>
void BuildCurvePolylines(const Point* points, int count, const AxisScale& scale,
                         const GraphView& view, const PlotRect& rect, const DisplayLimits& limits,
                         CurvePolylines& out) {
    CurvePathWriter writer(rect, kCurveClipPad, out);
    for (int i = 0; i < count; ++i) {
        const float x = points[i].x;
        if (limits.Excludes(x))
            continue;
        writer.Add(
            ExactPoint{MapXExact(scale, view, rect, x), MapYExact(scale, view, rect, points[i].y)});
    }
    writer.Finish();
}

// The same, one vector per polyline.
template <typename Point>
std::vector<std::vector<PixelPoint>>
BuildCurvePolylines(const Point* points, int count, const AxisScale& scale, const GraphView& view,
                    const PlotRect& rect, const DisplayLimits& limits) {
    CurvePolylines flat;
    BuildCurvePolylines(points, count, scale, view, rect, limits, flat);
    std::vector<std::vector<PixelPoint>> lines;
    for (std::size_t k = 0; k < flat.LineCount(); ++k)
        lines.emplace_back(flat.Line(k), flat.Line(k) + flat.Size(k));
    return lines;
}

// The polylines of one curve, kept between paints: Get rebuilds them only when the points (by
// value), the scale, the view, the plot or the limits differ from the last call's, so a repaint
// of an unchanged graph maps nothing. The points are compared, not their address, because a
// series can be changed in place.
class CurvePathCache {
public:
    const CurvePolylines& Get(const SpectrumPoint* points, int count, const AxisScale& scale,
                              const GraphView& view, const PlotRect& rect,
                              const DisplayLimits& limits);
    // Whether the last Get built the polylines afresh.
    bool Rebuilt() const { return m_rebuilt; }

private:
    bool Matches(const SpectrumPoint* points, int count, const AxisScale& scale,
                 const GraphView& view, const PlotRect& rect, const DisplayLimits& limits) const;

    bool m_valid = false;
    bool m_rebuilt = false;
    std::vector<SpectrumPoint> m_points;
    AxisScale m_scale;
    GraphView m_view;
    PlotRect m_rect;
    DisplayLimits m_limits;
    CurvePolylines m_lines;
};
