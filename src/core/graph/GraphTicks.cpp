#include "core/graph/GraphTicks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// More ticks than this cannot be told apart on any screen; such a step is never considered.
constexpr double kMaxTickCount = 10000.0;

double XAt(const AxisScale& s, const GraphView& v, const PlotRect& r, double px) {
    const double zoom = v.zoom;
    return ((px - r.x - static_cast<double>(v.panX) * zoom) * s.xSpan / r.width + s.xMin) / zoom;
}

double YAt(const AxisScale& s, const GraphView& v, const PlotRect& r, double py) {
    const double zoom = v.zoom;
    return ((1.0 - (py - r.y - static_cast<double>(v.panY) * zoom) / r.height) * s.ySpan + s.yMin) /
           zoom;
}

// Digits after the point a step needs: 0 for whole steps, 1 for 0.5, 2 for 0.25 ...
int DecimalsForStep(double step) {
    for (int d = 0; d < 12; ++d) {
        const double scaled = step * std::pow(10.0, d);
        if (std::fabs(scaled - std::round(scaled)) <= 1e-9 * scaled)
            return d;
    }
    return 12;
}

struct Candidate {
    bool usable = false; // a sane number of ticks
    bool fits = false;   // neighbouring labels keep their gap
    long long first = 0; // tick values are first * step ... last * step
    long long last = -1;
    long long Count() const { return last - first + 1; }
};

Candidate Evaluate(const ShownRange& range, double step, int decimals, double lengthPx,
                   const LabelExtent& extent, int gapPx) {
    Candidate c;
    const double span = range.high - range.low;
    if (!(step > 0.0) || span / step > kMaxTickCount)
        return c;
    // A tick half a pixel beyond an edge still lies on that edge's pixel.
    const double tolerance = 0.5 * span / lengthPx;
    const double firstK = std::ceil((range.low - tolerance) / step);
    const double lastK = std::floor((range.high + tolerance) / step);
    c.usable = true;
    c.first = static_cast<long long>(firstK);
    c.last = static_cast<long long>(lastK);
    if (c.Count() <= 1) {
        c.fits = true;
        return c;
    }
    // The widest labels are at the ends: the most digits, and the minus sign.
    const int widest =
        std::max(extent(FormatTickLabel(static_cast<double>(c.first) * step, decimals)),
                 extent(FormatTickLabel(static_cast<double>(c.last) * step, decimals)));
    c.fits = step / span * lengthPx >= static_cast<double>(widest + gapPx);
    return c;
}

AxisTicks MakeTicks(const Candidate& c, double step, int decimals) {
    AxisTicks t;
    t.step = step;
    t.decimals = decimals;
    for (long long k = c.first; k <= c.last; ++k)
        t.values.push_back(static_cast<double>(k) * step);
    return t;
}

} // namespace

ShownRange ShownXRange(const AxisScale& scale, const GraphView& view, const PlotRect& rect) {
    return ShownRange{XAt(scale, view, rect, rect.x), XAt(scale, view, rect, rect.x + rect.width)};
}

ShownRange ShownYRange(const AxisScale& scale, const GraphView& view, const PlotRect& rect) {
    return ShownRange{YAt(scale, view, rect, rect.y + rect.height), YAt(scale, view, rect, rect.y)};
}

AxisTicks ChooseAxisTicks(const ShownRange& range, double preferredStep, double lengthPx,
                          const LabelExtent& extent, int gapPx) {
    const double span = range.high - range.low;
    if (!std::isfinite(range.low) || !std::isfinite(range.high) || !(span > 0.0) ||
        !(lengthPx >= 1.0))
        return AxisTicks{};

    if (preferredStep > 0.0) {
        const int decimals = DecimalsForStep(preferredStep);
        const Candidate c = Evaluate(range, preferredStep, decimals, lengthPx, extent, gapPx);
        if (c.usable && c.fits && c.Count() >= kMinLabelledTicks)
            return MakeTicks(c, preferredStep, decimals);
    }

    // 1, 2, 5 x 10^n upward from steps far too fine for the span: the first one whose labels
    // have room and that leaves at most ten intervals.
    const int top = static_cast<int>(std::floor(std::log10(span)));
    for (int e = top - 5; e <= top + 1; ++e) {
        for (const double mantissa : {1.0, 2.0, 5.0}) {
            const double step = mantissa * std::pow(10.0, e);
            const int decimals = e < 0 ? -e : 0;
            const Candidate c = Evaluate(range, step, decimals, lengthPx, extent, gapPx);
            if (c.usable && c.fits && c.Count() - 1 <= kMaxTickIntervals)
                return MakeTicks(c, step, decimals);
        }
    }
    return AxisTicks{};
}

std::string FormatTickLabel(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 12), value);
    std::string s(text);
    if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1);
    return s;
}

bool LabelPlacer::Place(const LabelBox& box) {
    const LabelBox& b = m_bounds;
    if (box.x < b.x || box.y < b.y || box.x + box.width > b.x + b.width ||
        box.y + box.height > b.y + b.height)
        return false;
    for (const LabelBox& p : m_placed) {
        const bool apart = box.x + box.width <= p.x || p.x + p.width <= box.x ||
                           box.y + box.height <= p.y || p.y + p.height <= box.y;
        if (!apart)
            return false;
    }
    m_placed.push_back(box);
    return true;
}

int LeftMarginForLabels(int base, int widestLabel, int labelGap, int edge) {
    return std::max(base, widestLabel + labelGap + edge);
}
