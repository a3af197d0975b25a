/*
 * Checks the plot geometry: tick steps chosen from an axis span, the wavelength and pixel axis
 * scales with their tick values, and the plot rectangle from a character cell. It also covers the
 * mapping between values and pixels under zoom and pan, and wheel and key zoom that keep a chosen
 * point fixed.
 */
#include "core/graph/GraphGeometry.h"

#include <gtest/gtest.h>

namespace {

// Up to a span of 1500 the step is 100, up to 2500 it is 250, up to 5000 it is 500, and beyond
// that 1000. Each bound belongs to the smaller step, and a span of 0 takes 100.
TEST(GraphTickSteps, XStepsFollowTheSpan) {
    const struct {
        float span;
        int step;
    } cases[] = {{1500, 100}, {1501, 250},  {2500, 250}, {2501, 500},
                 {5000, 500}, {5001, 1000}, {0, 100},    {7250, 1000}};
    for (const auto& c : cases)
        EXPECT_EQ(XTickStep(c.span), c.step) << "span " << c.span;
}

TEST(GraphTickSteps, YStepsFollowTheSpan) {
    const struct {
        float span;
        int step;
    } cases[] = {{5000, 500},   {5001, 1000},  {10000, 1000},
                 {10001, 2500}, {25000, 2500}, {25001, 5000}};
    for (const auto& c : cases)
        EXPECT_EQ(YTickStep(c.span), c.step) << "span " << c.span;
}

TEST(GraphAxisScale, WavelengthAxisStartsLeftOfZeroOrder) {
    // The axis starts 250 left of zero, so 7000 gives a span of 7250 and a step of 1000. Ticks
    // count from xMin, not from zero, and the last is 6750, at or below 7000.
    const AxisScale s = WavelengthAxisScale(7000.0f, 3000.0f);
    EXPECT_EQ(s.xMin, -250.0f);
    EXPECT_EQ(s.xSpan, 7250.0f);
    EXPECT_EQ(s.xStep, 1000);
    EXPECT_EQ(s.yStep, 500);
    const std::vector<int> ticks = TickValues(s.xMin, s.xMax, s.xStep);
    const std::vector<int> expected = {-250, 750, 1750, 2750, 3750, 4750, 5750, 6750};
    EXPECT_EQ(ticks, expected);
}

TEST(GraphAxisScale, PixelAxisStartsAtZero) {
    const AxisScale s = PixelAxisScale(2047.0f, 12000.0f);
    EXPECT_EQ(s.xMin, 0.0f);
    EXPECT_EQ(s.xSpan, 2047.0f);
    EXPECT_EQ(s.xStep, 250);
    EXPECT_EQ(s.ySpan, 12000.0f);
    EXPECT_EQ(s.yStep, 2500);
    EXPECT_EQ(TickValues(s.yMin, s.yMax, s.yStep), (std::vector<int>{0, 2500, 5000, 7500, 10000}));
}

TEST(GraphAxisScale, TicksAreBoundedForDegenerateScales) {
    EXPECT_TRUE(TickValues(0.0f, 100.0f, 0).empty());
    // A step of 1 over three billion would give billions of ticks, but the list stays at no more
    // than 10000.
    EXPECT_LE(TickValues(0.0f, 3.0e9f, 1).size(), 10000u);
    EXPECT_TRUE(TickValues(4000.0f, 3000.0f, 100).empty()); // left limit beyond the right end
}

TEST(GraphPlotRect, MarginsAndColourBandRoom) {
    // An 8 x 16 cell gives 48 left, 40 right, 80 top and 48 bottom. The plot is then 1000 - 48 -
    // 40 = 912 wide and 600 - 80 - 48 = 472 high, and room for the colour band takes 48 rows more.
    const GraphMargins m = MarginsForCharCell(8, 16);
    EXPECT_EQ(m.left, 48);
    EXPECT_EQ(m.right, 40);
    EXPECT_EQ(m.top, 80);
    EXPECT_EQ(m.bottom, 48);
    const PlotRect pixel = ComputePlotRect(1000, 600, m, false, 16);
    EXPECT_EQ(pixel.x, 48);
    EXPECT_EQ(pixel.y, 80);
    EXPECT_EQ(pixel.width, 912);
    EXPECT_EQ(pixel.height, 472);
    EXPECT_EQ(ComputePlotRect(1000, 600, m, true, 16).height, 472 - 48);
    EXPECT_TRUE(pixel.Contains(48, 80));
    EXPECT_FALSE(pixel.Contains(48 + 912, 100));
    EXPECT_FALSE(pixel.Contains(100, 80 + 472));
}

TEST(GraphMapping, LeftEdgeIsTheAxisMinimum) {
    const PlotRect rect{48, 80, 912, 472};
    const GraphView view;
    const AxisScale pixel = PixelAxisScale(2000.0f, 1000.0f);
    EXPECT_EQ(static_cast<int>(UnmapX(pixel, view, rect, rect.x)), 0);
    EXPECT_EQ(UnmapX(WavelengthAxisScale(7000.0f, 1000.0f), view, rect, rect.x), -250.0f);
    EXPECT_EQ(MapX(pixel, view, rect, 0.0f), rect.x);
    EXPECT_EQ(MapX(pixel, view, rect, 2000.0f), rect.x + rect.width);
    EXPECT_EQ(MapY(pixel, view, rect, 0.0f), rect.y + rect.height);
    EXPECT_EQ(MapY(pixel, view, rect, 1000.0f), rect.y);
    EXPECT_EQ(MapX(pixel, view, rect, 1000.0f), rect.x + 456);
}

TEST(GraphMapping, ZoomMagnifiesAboutZeroAndStretchesThePan) {
    const PlotRect rect{0, 0, 1000, 500};
    GraphView view;
    view.zoom = 2.0f;
    view.panX = 10;
    view.panY = -5;
    const AxisScale s = PixelAxisScale(1000.0f, 100.0f);
    // At zoom 2, 100 of 1000 across 1000 pixels maps to 200, and the pan of 10 doubles to 20. In
    // y, 25 of 100 over 500 rows is 125 up, 250 after zoom, so row 250, moved by the doubled pan
    // to 240.
    EXPECT_EQ(MapX(s, view, rect, 100.0f), 200 + 20);
    EXPECT_EQ(MapY(s, view, rect, 25.0f), 250 - 10);
    EXPECT_FLOAT_EQ(UnmapX(s, view, rect, 220), 100.0f);
    EXPECT_FLOAT_EQ(UnmapY(s, view, rect, 240), 25.0f);
}

TEST(GraphMapping, ZeroSpanStaysDefined) {
    const PlotRect rect{0, 0, 100, 100};
    const AxisScale s = PixelAxisScale(100.0f, 0.0f);
    const int y = MapY(s, GraphView{}, rect, 0.0f); // 0 / 0
    EXPECT_LT(y, 0);
}

// The values under the pointer stay under it through every wheel step, in and out, whatever
// the pan; the zoom stops at one tenth.
TEST(GraphZoom, TheWheelZoomsAboutThePointer) {
    const PlotRect rect{60, 40, 800, 400};
    const AxisScale s = WavelengthAxisScale(7000.0f, 3000.0f, -500.0f);
    struct Case {
        const char* label;
        int px, py;
        int rotation;
        int steps;
        float zoom; // after the steps
    };
    const Case kCases[] = {
        {"in near the right edge", 800, 100, 120, 30, 4.0f},
        {"in at the left edge", 60, 439, 120, 5, 1.5f},
        {"out to the limit", 300, 200, -120, 15, 0.1f},
        {"a rotation of 0 zooms out", 500, 300, 0, 3, 0.7f},
    };
    // Each wheel step of 120 adds 0.1 to the zoom, so 30 steps from 1 reach 4.0 and 5 steps reach
    // 1.5. A negative or zero rotation takes 0.1 away, stopping at 0.1.
    for (const Case& c : kCases) {
        GraphView view;
        view.panX = -37;
        view.panY = 12;
        const float x = UnmapX(s, view, rect, c.px);
        const float y = UnmapY(s, view, rect, c.py);
        for (int i = 0; i < c.steps; ++i) {
            ApplyWheelZoom(view, c.rotation, s, rect, c.px, c.py);
            EXPECT_NEAR(MapXExact(s, view, rect, x), c.px, 0.05) << c.label;
            EXPECT_NEAR(MapYExact(s, view, rect, y), c.py, 0.05) << c.label;
        }
        EXPECT_NEAR(view.zoom, c.zoom, 1e-4) << c.label;
    }
}

TEST(GraphZoom, KeysZoomAboutThePlotCentre) {
    const PlotRect rect{60, 40, 800, 400};
    const AxisScale s = PixelAxisScale(2000.0f, 1000.0f);
    GraphView view;
    view.panX = 7;
    const float x = UnmapX(s, view, rect, 460);
    const float y = UnmapY(s, view, rect, 240);
    // Twenty steps out from 1 stop at 0.1, and twenty-five in then add 0.1 each to reach 2.6; the
    // plot's centre is 460, 240.
    for (int i = 0; i < 20; ++i)
        ApplyKeyZoomOut(view, s, rect);
    EXPECT_FLOAT_EQ(view.zoom, 0.1f);
    for (int i = 0; i < 25; ++i)
        ApplyKeyZoomIn(view, s, rect);
    EXPECT_NEAR(view.zoom, 2.6f, 1e-4);
    EXPECT_NEAR(MapXExact(s, view, rect, x), 460.0, 0.05);
    EXPECT_NEAR(MapYExact(s, view, rect, y), 240.0, 0.05);
}

// Negative samples (a sky-subtracted profile) are on the plot: y starts at the lowest value.
TEST(GraphScale, TheYAxisStartsBelowZeroOnlyForNegativeValues) {
    const PlotRect rect{0, 0, 100, 100};
    const AxisScale pixel = PixelAxisScale(100.0f, 292.0f, -100.0f);
    // The axis drops 2 % of the range 392 below the lowest value, to -107.84. So -100 sits 1.96 of
    // the 100 rows above the bottom, at row 98, and 0 lands at row 73.
    EXPECT_FLOAT_EQ(pixel.yMin, -100.0f - 0.02f * 392.0f);
    EXPECT_FLOAT_EQ(pixel.ySpan, 292.0f - pixel.yMin);
    // The lowest sample sits just above the bottom edge (the first row outside the plot).
    EXPECT_EQ(MapY(pixel, GraphView{}, rect, -100.0f), 98);
    EXPECT_EQ(MapY(pixel, GraphView{}, rect, 0.0f), 73);
    const AxisScale wavelength = WavelengthAxisScale(7000.0f, 300.0f, 20.0f);
    // A lowest value above zero keeps the axis starting at zero.
    EXPECT_FLOAT_EQ(wavelength.yMin, 0.0f);
    EXPECT_FLOAT_EQ(wavelength.ySpan, 300.0f);
}

} // namespace
