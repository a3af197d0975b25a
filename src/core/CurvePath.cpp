/*
 * Does the two per-segment steps of turning a curve into pixel lines. ClipPolyline cuts mapped
 * points into polylines that lie inside the plot box widened by a pad. ReduceToColumnExtremes then
 * thins each run of consecutive points that share one pixel column. Neither function keeps state
 * between calls.
 */
#include "core/CurvePath.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

std::vector<PixelPoint> ReduceToColumnExtremes(const std::vector<PixelPoint>& points) {
    std::vector<PixelPoint> out;
    out.reserve(points.size());
    std::size_t i = 0;
    while (i < points.size()) {
        std::size_t end = i + 1;
        // A run is consecutive points with equal x; the same column reached again later starts a
        // new run.
        while (end < points.size() && points[end].x == points[i].x)
            ++end;
        // Runs of one or two points already are their own extremes.
        if (end - i <= 2) {
            out.insert(out.end(), points.begin() + static_cast<std::ptrdiff_t>(i),
                       points.begin() + static_cast<std::ptrdiff_t>(end));
        } else {
            // Lowest and highest point of the column, in their original order; the first of
            // equal values wins. A flat column keeps its two ends.
            std::size_t lo = i;
            std::size_t hi = i;
            for (std::size_t k = i + 1; k < end; ++k) {
                if (points[k].y < points[lo].y)
                    lo = k;
                if (points[k].y > points[hi].y)
                    hi = k;
            }
            if (lo == hi) {
                out.push_back(points[i]);
                out.push_back(points[end - 1]);
            } else {
                // Example: a column with y values 10, 3, 7, 3 gives hi at index 0 and lo at index
                // 1, so (x,10) is emitted before (x,3).
                out.push_back(points[lo < hi ? lo : hi]);
                out.push_back(points[lo < hi ? hi : lo]);
            }
        }
        i = end;
    }
    return out;
}

namespace {

// Liang-Barsky: the parameters t0 <= t1 in [0, 1] of the part of a -> b inside the box, or
// false when no part is inside.
bool ClipSegment(const ExactPoint& a, const ExactPoint& b, double left, double top, double right,
                 double bottom, double& t0, double& t1) {
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    // Entries are the left, right, top and bottom edges; where p is negative the line enters
    // through that edge, and where it is positive it leaves.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - left, right - a.x, a.y - top, bottom - a.y};
    t0 = 0.0;
    t1 = 1.0;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false; // parallel to this edge and outside it
            continue;
        }
        // Example: a from (-10,0) to (10,0) with left 0 gives p -20 and q -10, so t is 0.5 and the
        // part from x 0 onward is kept.
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        // An entry after the exit means the segment misses the box.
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
    // Interpolation is done in double, then narrowed to float for TruncToPixel.
    return PixelPoint{TruncToPixel(static_cast<float>(x)), TruncToPixel(static_cast<float>(y))};
}

} // namespace

std::vector<std::vector<PixelPoint>> ClipPolyline(const std::vector<ExactPoint>& points,
                                                  const PlotRect& rect, int pad) {
    // The padded box; with pad 16 and a plot at x 100, the left edge is 84.
    const double left = static_cast<double>(rect.x) - pad;
    const double top = static_cast<double>(rect.y) - pad;
    const double right = static_cast<double>(rect.x) + rect.width + pad;
    const double bottom = static_cast<double>(rect.y) + rect.height + pad;
    std::vector<std::vector<PixelPoint>> lines;
    std::vector<PixelPoint> current;
    auto finish = [&] {
        if (current.size() >= 2)
            lines.push_back(std::move(current));
        current.clear();
    };
    // Starting at 1 means fewer than two points yield no lines.
    for (std::size_t i = 1; i < points.size(); ++i) {
        const ExactPoint& a = points[i - 1];
        const ExactPoint& b = points[i];
        double t0 = 0.0;
        double t1 = 1.0;
        // A segment with a non-finite end or one wholly outside breaks the line.
        if (!Finite(a) || !Finite(b) || !ClipSegment(a, b, left, top, right, bottom, t0, t1)) {
            finish();
            continue;
        }
        // A segment entering the box starts a new polyline; one leaving it ends its polyline.
        if (t0 > 0.0)
            finish();
        // Only a fresh line needs the start point; otherwise the previous segment's end is already
        // this one's start.
        if (current.empty())
            current.push_back(At(a, b, t0));
        current.push_back(At(a, b, t1));
        // A segment cut short at its end has left the box, so the next visible part starts a new
        // line.
        if (t1 < 1.0)
            finish();
    }
    // Flushes the line still open after the last segment.
    finish();
    return lines;
}
