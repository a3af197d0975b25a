/*
 * Turns a run of exact points into pixel polylines clipped to a plot rectangle widened by a pad,
 * stored flat in a CurvePolylines: all points in one vector, each line's end offset in ends.
 * CurvePathWriter treats each consecutive pair as a segment, clips it, opens a polyline where a
 * segment enters the box and closes it where one leaves or a point is not finite. With column
 * reduction its points pass through a ColumnReducer writing into the same vector. A writer clears
 * its output when built and needs Finish after its last Add; CurvePathCache rebuilds its lines
 * only when an input changes.
 */
#include "core/graph/CurvePath.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

void ColumnReducer::Keep(const PixelPoint& p) {
    // Drops a point equal to the last one kept in this column; m_kept is cleared when a column
    // opens, so a column's first point is always written.
    if (m_kept && m_out.back() == p)
        return;
    m_out.push_back(p);
    m_kept = true;
}

void ColumnReducer::Add(const PixelPoint& p) {
    if (m_open && p.x != m_first.x)
        Flush();
    if (!m_open) {
        m_open = true;
        m_count = 1;
        m_first = m_last = m_low = m_high = p;
        m_lowFirst = true;
        m_kept = false;
        Keep(p); // the column is entered here whatever follows
        return;
    }
    ++m_count;
    m_last = p;
    // The first of equal values wins.
    if (p.y < m_low.y) {
        m_low = p;
        m_lowFirst = false; // the highest so far came earlier
    }
    if (p.y > m_high.y) {
        m_high = p;
        m_lowFirst = true;
    }
}

void ColumnReducer::Flush() {
    if (!m_open)
        return;
    // A one-point column was written whole by Add. Otherwise the extremes go out in the order they
    // came, then the last point, with Keep dropping repeats. Example: ys 3, 9, 5, 1, 4, 2 in one
    // column leave 3, 9, 1, 2.
    if (m_count > 1) {
        Keep(m_lowFirst ? m_low : m_high);
        Keep(m_lowFirst ? m_high : m_low);
        Keep(m_last);
    }
    m_open = false;
}

std::vector<PixelPoint> ReduceToColumnExtremes(const std::vector<PixelPoint>& points) {
    std::vector<PixelPoint> out;
    out.reserve(points.size());
    ColumnReducer reducer(out);
    for (const PixelPoint& p : points)
        reducer.Add(p);
    // Closes the final column; without it that column's extremes and last point would be missing.
    reducer.Flush();
    return out;
}

namespace {

// Liang-Barsky: the parameters t0 <= t1 in [0, 1] of the part of a -> b inside the box, or
// false when no part is inside.
bool ClipSegment(const ExactPoint& a, const ExactPoint& b, double left, double top, double right,
                 double bottom, double& t0, double& t1) {
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - left, right - a.x, a.y - top, bottom - a.y};
    t0 = 0.0;
    t1 = 1.0;
    // Example: a = (-10, 5), b = (10, 5) against x 0 ... 20, y 0 ... 10: the left edge gives t =
    // 0.5 for t0, the right edge's 1.5 leaves t1 at 1, and dy = 0 passes both y edges because q >=
    // 0, so the inside part is t 0.5 ... 1.
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false; // parallel to this edge and outside it
            continue;
        }
        const double t = q[i] / p[i];
        // Negative p means the segment enters across this edge, so t raises the start; positive p
        // means it leaves, so t lowers the end.
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

bool Finite(const ExactPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

PixelPoint At(const ExactPoint& a, const ExactPoint& b, double t) {
    const double x = a.x + (static_cast<double>(b.x) - a.x) * t;
    const double y = a.y + (static_cast<double>(b.y) - a.y) * t;
    return PixelPoint{TruncToPixel(static_cast<float>(x)), TruncToPixel(static_cast<float>(y))};
}

} // namespace

CurvePathWriter::CurvePathWriter(const PlotRect& rect, int pad, CurvePolylines& out,
                                 bool reduceColumns)
    : m_left(static_cast<double>(rect.x) - pad), m_top(static_cast<double>(rect.y) - pad),
      m_right(static_cast<double>(rect.x) + rect.width + pad),
      m_bottom(static_cast<double>(rect.y) + rect.height + pad), m_out(out),
      m_reduce(reduceColumns), m_reducer(out.points) {
    // Clears earlier polylines; the reducer was bound to out.points, so reduced and unreduced
    // points land in the same vector.
    m_out.Clear();
}

void CurvePathWriter::Emit(const PixelPoint& p) {
    if (m_reduce)
        m_reducer.Add(p);
    else
        m_out.points.push_back(p);
}

void CurvePathWriter::EndLine() {
    if (!m_lineOpen)
        return;
    m_lineOpen = false;
    // Flushing first writes the line's last column before its end offset is taken; with no open
    // column it does nothing.
    m_reducer.Flush();
    // begin is the end offset of the previous line, where this one starts; a line left with fewer
    // than two points is cut back off.
    const std::size_t begin = m_out.ends.empty() ? 0 : m_out.ends.back();
    // With the reduction repeated points are dropped, so two points are two distinct ones.
    if (m_out.points.size() - begin >= 2)
        m_out.ends.push_back(m_out.points.size());
    else
        m_out.points.resize(begin);
}

void CurvePathWriter::Add(const ExactPoint& b) {
    // The first point only starts the first segment; each later point closes a segment from the
    // previous one.
    if (!m_hasPrevious) {
        m_previous = b;
        m_hasPrevious = true;
        return;
    }
    const ExactPoint a = m_previous;
    m_previous = b;
    double t0 = 0.0;
    double t1 = 1.0;
    // A non-finite end or a segment wholly outside the box breaks the curve, so the next visible
    // segment starts a new polyline.
    if (!Finite(a) || !Finite(b) || !ClipSegment(a, b, m_left, m_top, m_right, m_bottom, t0, t1)) {
        EndLine();
        return;
    }
    // A segment entering the box starts a new polyline; one leaving it ends its polyline.
    if (t0 > 0.0)
        EndLine();
    // A continuing line already holds this segment's start as the previous segment's end, so only
    // t1 is emitted. Example: a left of the box and b inside give t0 = 0.5, t1 = 1, so the entry
    // point and b.
    if (!m_lineOpen) {
        m_lineOpen = true;
        Emit(At(a, b, t0));
    }
    Emit(At(a, b, t1));
    if (t1 < 1.0)
        EndLine();
}

void CurvePathWriter::Finish() {
    // Required after the last Add: the open polyline gets its end offset only in EndLine.
    EndLine();
}

std::vector<std::vector<PixelPoint>> ClipPolyline(const std::vector<ExactPoint>& points,
                                                  const PlotRect& rect, int pad) {
    CurvePolylines flat;
    // No column reduction here, so every clipped point is kept.
    CurvePathWriter writer(rect, pad, flat, false);
    for (const ExactPoint& p : points)
        writer.Add(p);
    writer.Finish();
    std::vector<std::vector<PixelPoint>> lines;
    for (std::size_t k = 0; k < flat.LineCount(); ++k)
        lines.emplace_back(flat.Line(k), flat.Line(k) + flat.Size(k));
    return lines;
}

namespace {

bool SameScale(const AxisScale& a, const AxisScale& b) {
    // Exact equality, so any change in a bound, span or step, or a NaN in any of them, forces a
    // rebuild.
    return a.xMin == b.xMin && a.xMax == b.xMax && a.xSpan == b.xSpan && a.xStep == b.xStep &&
           a.yMin == b.yMin && a.yMax == b.yMax && a.ySpan == b.ySpan && a.yStep == b.yStep;
}

} // namespace

bool CurvePathCache::Matches(const SpectrumPoint* points, int count, const AxisScale& scale,
                             const GraphView& view, const PlotRect& rect,
                             const DisplayLimits& limits) const {
    // A null array or a count of zero or less counts as no points.
    const std::size_t n = count > 0 && points != nullptr ? static_cast<std::size_t>(count) : 0u;
    // Points are compared byte by byte, so 0.0 against -0.0 counts as a change and identical NaN
    // bits as none.
    return m_valid && SameScale(scale, m_scale) && view.zoom == m_view.zoom &&
           view.panX == m_view.panX && view.panY == m_view.panY && rect.x == m_rect.x &&
           rect.y == m_rect.y && rect.width == m_rect.width && rect.height == m_rect.height &&
           limits.left == m_limits.left && limits.right == m_limits.right && n == m_points.size() &&
           (n == 0 || std::memcmp(points, m_points.data(), n * sizeof(SpectrumPoint)) == 0);
}

const CurvePolylines& CurvePathCache::Get(const SpectrumPoint* points, int count,
                                          const AxisScale& scale, const GraphView& view,
                                          const PlotRect& rect, const DisplayLimits& limits) {
    m_rebuilt = !Matches(points, count, scale, view, rect, limits);
    if (!m_rebuilt)
        return m_lines;
    const std::size_t n = count > 0 && points != nullptr ? static_cast<std::size_t>(count) : 0u;
    // The inputs are stored first, so the next Matches compares against them and
    // BuildCurvePolylines reads the cache's own copy.
    m_points.assign(points, points + n);
    m_scale = scale;
    m_view = view;
    m_rect = rect;
    m_limits = limits;
    BuildCurvePolylines(m_points.data(), static_cast<int>(n), scale, view, rect, limits, m_lines);
    // The returned reference is the cache's member, so a later rebuilding Get replaces what it
    // holds.
    m_valid = true;
    return m_lines;
}
