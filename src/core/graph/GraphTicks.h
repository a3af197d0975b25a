#pragma once
// Which tick values an axis of the graph labels, and where their labels may go.
//
// Ticks sit on whole multiples of the step inside the range the plot shows, so after a zoom or
// a display limit the axis still reads 4000, 5000, ... and never 3743, 4743, ... The step
// chosen from the curve's full span (XTickStep, YTickStep) is kept whenever it gives at least
// three ticks whose labels do not run into each other; otherwise the step becomes the
// closest-packed 1, 2 or 5 x 10^n with room for every label and at most ten intervals, so a
// faint profile peaking at 40 counts still gets 0, 10, 20, 30, 40.
//
// A label is drawn whole or not at all: LabelPlacer refuses a label that would stick out of
// the area it may use or overlap a label already placed.
#include "core/graph/GraphGeometry.h"

#include <functional>
#include <string>
#include <vector>

// The value range an axis shows, low to high.
struct ShownRange {
    double low = 0.0;
    double high = 0.0;
};
// The x values at the plot's left and right edges, and the y values at its bottom and top,
// for the current zoom and pan (the inverse mapping, in double precision).
ShownRange ShownXRange(const AxisScale& scale, const GraphView& view, const PlotRect& rect);
ShownRange ShownYRange(const AxisScale& scale, const GraphView& view, const PlotRect& rect);

struct AxisTicks {
    double step = 0.0;
    int decimals = 0; // digits after the point every label of this step needs
    std::vector<double> values;
};

// Measures a label along the axis in pixels: its width on the x axis, its height on the y axis.
using LabelExtent = std::function<int(const std::string&)>;

inline constexpr int kMinLabelledTicks = 3;
inline constexpr int kMaxTickIntervals = 10;

// Ticks for `range` drawn over `lengthPx` pixels. Neighbouring labels keep at least `gapPx`
// pixels between them. An empty or non-finite range, or a length below one pixel, gives no
// ticks.
AxisTicks ChooseAxisTicks(const ShownRange& range, double preferredStep, double lengthPx,
                          const LabelExtent& extent, int gapPx);

// "%.*f" of the value with the step's decimals; never "-0".
std::string FormatTickLabel(double value, int decimals);

struct LabelBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Accepts labels one by one: a label is placed when it lies wholly inside the bounds and
// overlaps no label placed before it.
class LabelPlacer {
public:
    explicit LabelPlacer(const LabelBox& bounds) : m_bounds(bounds) {}
    bool Place(const LabelBox& box);
    const std::vector<LabelBox>& Placed() const { return m_placed; }

private:
    LabelBox m_bounds;
    std::vector<LabelBox> m_placed;
};

// The left margin that leaves room for y labels `widestLabel` pixels wide drawn right-aligned
// `labelGap` pixels left of the plot, with `edge` pixels free at the window's edge; never less
// than `base`.
int LeftMarginForLabels(int base, int widestLabel, int labelGap, int edge);
