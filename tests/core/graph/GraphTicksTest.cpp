/*
 * Tests the axis tick chooser. Given the shown range, a preferred step, the axis length in pixels
 * and a label-measuring function, ChooseAxisTicks returns a step and tick values on multiples of
 * it inside the range. Width and Height give a fixed font metric, so each expected step can be
 * worked out by hand. Further tests cover label formatting, how zoom and pan set the shown range,
 * and LabelPlacer.
 */
#include "core/graph/GraphTicks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A monospaced tick font: 10 pixels a character, 16 pixels high.
int Width(const std::string& text) {
    return 10 * static_cast<int>(text.size());
}
int Height(const std::string&) {
    return 16;
}

// Expected ticks: first, first+step, and so on, count values in all.
std::vector<double> Values(double first, double step, int count) {
    std::vector<double> v;
    for (int i = 0; i < count; ++i)
        v.push_back(first + step * i);
    return v;
}

// The preferred step is kept when its labels fit, as with 1000 over 800 px. Otherwise it is
// replaced: 0..765000 on 400 px moves up to 100000, and 0..40 with 500 preferred drops to 5.
TEST(GraphTicks, OnMultiplesOfTheStepInsideTheShownRange) {
    const struct {
        const char* what;
        bool yAxis; // labels measured by height, else by width
        ShownRange range;
        double preferred;
        double lengthPx;
        double step;
        std::vector<double> values;
    } cases[] = {
        {"wavelength axis from -250", false, {-250, 7000}, 1000, 800, 1000, Values(0, 1000, 8)},
        {"after a left limit", false, {3743.2, 11900}, 1000, 800, 1000, Values(4000, 1000, 8)},
        {"after both limits", false, {3743.2, 6811.7}, 1000, 800, 1000, Values(4000, 1000, 3)},
        {"narrow limits", false, {3743.2, 5811.7}, 1000, 800, 200, Values(3800, 200, 11)},
        {"pixel axis", false, {0, 2047}, 250, 900, 250, Values(0, 250, 9)},
        {"tick on the right edge", false, {0, 1999.9999}, 250, 900, 250, Values(0, 250, 9)},
        {"y axis the steps serve", true, {0, 12000}, 2500, 400, 2500, Values(0, 2500, 5)},
        {"faint profile", true, {0, 40}, 500, 400, 5, Values(0, 5, 9)},
        {"background-subtracted", true, {0, 430}, 500, 400, 50, Values(0, 50, 9)},
        {"too dense for the steps", true, {0, 765000}, 5000, 400, 100000, Values(0, 100000, 8)},
        {"zoomed in", false, {120.5, 161.25}, 250, 800, 5, Values(125, 5, 8)},
        {"below one", true, {0, 1}, 500, 300, 0.1, Values(0, 0.1, 11)},
    };
    for (const auto& c : cases) {
        // The y axis measures each label by its height and the x axis by its width.
        const LabelExtent extent = c.yAxis ? LabelExtent(Height) : LabelExtent(Width);
        const AxisTicks t = ChooseAxisTicks(c.range, c.preferred, c.lengthPx, extent, 4);
        EXPECT_DOUBLE_EQ(t.step, c.step) << c.what;
        ASSERT_EQ(t.values.size(), c.values.size()) << c.what;
        for (std::size_t i = 0; i < t.values.size(); ++i)
            EXPECT_NEAR(t.values[i], c.values[i], 1e-9) << c.what;
    }
}

// The range top grows by a factor of 1.3 from one to a million, and YTickStep's suggestion is the
// preferred step each time.
TEST(GraphTicks, AtLeastThreeLabelsForRangesFromOneToAMillion) {
    for (double top = 1.0; top <= 1.0e6; top *= 1.3) {
        const AxisTicks t = ChooseAxisTicks(ShownRange{0.0, top},
                                            YTickStep(static_cast<float>(top)), 300.0, Height, 4);
        EXPECT_GE(t.values.size(), 3u) << top;
        // Neighbours keep room for a label and the gap.
        EXPECT_GE(t.step / top * 300.0, 20.0) << top;
        for (double v : t.values) {
            EXPECT_GE(v, -1e-9);
            EXPECT_LE(v, top + 1e-9);
            // Every label reads as its value.
            EXPECT_NEAR(std::stod(FormatTickLabel(v, t.decimals)), v, 1e-9 * top) << top;
        }
    }
}

// A zero-width, reversed or NaN range, or an axis under one pixel long, gives no ticks at all.
TEST(GraphTicks, NothingForEmptyOrBrokenRanges) {
    EXPECT_TRUE(ChooseAxisTicks({0, 0}, 500, 300, Height, 4).values.empty());
    EXPECT_TRUE(ChooseAxisTicks({4000, 3000}, 500, 300, Height, 4).values.empty());
    EXPECT_TRUE(ChooseAxisTicks({0, NAN}, 500, 300, Height, 4).values.empty());
    EXPECT_TRUE(ChooseAxisTicks({0, 100}, 500, 0.5, Height, 4).values.empty());
}

// Values are rounded to the given decimals. A result that rounds to zero prints without a minus
// sign, as -1e-17 and -0.0 show.
TEST(GraphTicks, LabelsReadAsTheirValues) {
    EXPECT_EQ(FormatTickLabel(3000.0, 0), "3000");
    EXPECT_EQ(FormatTickLabel(-250.0, 0), "-250");
    EXPECT_EQ(FormatTickLabel(0.30000000000000004, 1), "0.3");
    EXPECT_EQ(FormatTickLabel(-1e-17, 1), "0.0");
    EXPECT_EQ(FormatTickLabel(-0.0, 0), "0");
    EXPECT_EQ(FormatTickLabel(2.5, 1), "2.5");
}

// The shown range must equal UnmapX and UnmapY at the plot's edges under zoom and pan. The y
// range's low end comes from the bottom edge and its high end from the top.
TEST(GraphTicks, ShownRangeFollowsZoomAndPan) {
    const PlotRect rect{48, 80, 800, 400};
    GraphView view;
    view.zoom = 2.0f;
    view.panX = -30;
    view.panY = 12;
    const AxisScale s = WavelengthAxisScale(7000.0f, 3000.0f);
    const ShownRange x = ShownXRange(s, view, rect);
    EXPECT_NEAR(x.low, UnmapX(s, view, rect, rect.x), 1e-3);
    EXPECT_NEAR(x.high, UnmapX(s, view, rect, rect.x + rect.width), 1e-3);
    const ShownRange y = ShownYRange(s, view, rect);
    EXPECT_NEAR(y.low, UnmapY(s, view, rect, rect.y + rect.height), 1e-3);
    EXPECT_NEAR(y.high, UnmapY(s, view, rect, rect.y), 1e-3);
    const ShownRange whole = ShownXRange(s, GraphView{}, rect);
    EXPECT_DOUBLE_EQ(whole.low, -250.0);
    EXPECT_DOUBLE_EQ(whole.high, 7000.0);
}

// A rectangle is kept only if it lies wholly inside the box and overlaps no kept one. Rejected
// ones are not recorded, so three remain.
TEST(GraphTicks, LabelsArePlacedWholeOrNotAtAll) {
    LabelPlacer placer(LabelBox{0, 0, 100, 50});
    EXPECT_TRUE(placer.Place({0, 0, 20, 10}));
    EXPECT_FALSE(placer.Place({-1, 20, 20, 10})); // sticks out on the left
    EXPECT_FALSE(placer.Place({90, 20, 11, 10})); // and on the right
    EXPECT_FALSE(placer.Place({40, 45, 10, 6}));  // and at the bottom
    EXPECT_FALSE(placer.Place({19, 9, 10, 10}));  // overlaps the first
    EXPECT_TRUE(placer.Place({20, 0, 10, 10}));   // touching is fine
    EXPECT_TRUE(placer.Place({80, 40, 20, 10}));  // the far corner
    EXPECT_EQ(placer.Placed().size(), 3u);
    // The margin is the larger of the minimum and the widest label plus both gaps. Here 30+5+3 =
    // 38 stays under 48, while 60+5+3 = 68 replaces it.
    EXPECT_EQ(LeftMarginForLabels(48, 30, 5, 3), 48);
    EXPECT_EQ(LeftMarginForLabels(48, 60, 5, 3), 68);
}

} // namespace
