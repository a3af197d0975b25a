/*
 * Checks how the plotting code turns data points into pixel polylines. BuildCurvePolylines maps
 * points through an axis scale into a plot rectangle and honours display limits.
 * ReduceToColumnExtremes thins runs of points that share a pixel column, and ClipPolyline cuts
 * segments at the plot edges plus a pad, splitting the polyline wherever it leaves the plot. The
 * last tests show that the full build clips with kCurveClipPad and keeps at most two points per
 * column. Expected pixels are worked out by hand from each test's scale and rectangle.
 */
#include "core/CurvePath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Plain x, y pairs in data units, handed over as a raw array with a count.
struct P {
    float x;
    float y;
};

using Lines = std::vector<std::vector<PixelPoint>>;

TEST(CurvePath, DisplayLimitsKeepPointsOnTheLimit) {
    // Only 4000 and 4100 lie within the limits set below, so the two outer points must go and the
    // two on the limits must stay.
    const P pts[] = {{3900, 1}, {4000, 1}, {4100, 1}, {4200, 1}};
    const AxisScale s = WavelengthAxisScale(4750.0f, 2.0f); // span 5000
    const PlotRect rect{0, 0, 5000, 100};                   // 1 px per A
    DisplayLimits limits;
    limits.left = 4000.0f;
    limits.right = 4100.0f;
    const Lines lines = BuildCurvePolylines(pts, 4, s, GraphView{}, rect, limits);
    ASSERT_EQ(lines.size(), 1u);
    // Flux 1 lands at y 50, mid-height of the 100-pixel rect, and wavelengths 100 A apart land 100
    // pixels apart.
    EXPECT_EQ(lines[0], (std::vector<PixelPoint>{{4250, 50}, {4350, 50}}));
}

TEST(CurvePath, LimitsOfZeroOrBelowCutNothing) {
    const P pts[] = {{-200, 1}, {0, 1}, {100, 1}};
    const AxisScale s = WavelengthAxisScale(4750.0f, 2.0f);
    const PlotRect rect{0, 0, 5000, 100};
    DisplayLimits limits;
    limits.left = 0.0f;
    limits.right = -1.0f;
    // A left limit of zero and a right limit below zero act as unset, so even the point at x =
    // -200 is kept.
    const Lines lines = BuildCurvePolylines(pts, 3, s, GraphView{}, rect, limits);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 3u);
}

TEST(CurvePath, ColumnsKeepTheirExtremesInOrder) {
    const std::vector<PixelPoint> in = {{0, 5}, {1, 10}, {1, 3}, {1, 8}, {1, 20},
                                        {1, 7}, {1, 9},  {2, 4}, {3, 1}, {3, 2}};
    // Column 1 holds y values 10, 3, 8, 20, 7, 9, and only its lowest (3) and highest (20) remain,
    // in the order they appeared. Columns 0 and 2 keep their single point, and column 3 keeps both
    // of its two.
    const std::vector<PixelPoint> expected = {{0, 5}, {1, 3}, {1, 20}, {2, 4}, {3, 1}, {3, 2}};
    EXPECT_EQ(ReduceToColumnExtremes(in), expected);
}

TEST(CurvePath, HighestBeforeLowestAndFlatColumns) {
    const std::vector<PixelPoint> in = {{5, 4}, {5, 9}, {5, 3}, {5, 1}, {5, 2}};
    // Here the highest, 9, comes before the lowest, 1, so the output follows input order, not
    // min-then-max.
    EXPECT_EQ(ReduceToColumnExtremes(in), (std::vector<PixelPoint>{{5, 9}, {5, 1}}));
    const std::vector<PixelPoint> flat(10, PixelPoint{2, 2});
    // A flat column still yields two points: the same extreme twice.
    EXPECT_EQ(ReduceToColumnExtremes(flat), (std::vector<PixelPoint>{{2, 2}, {2, 2}}));
}

TEST(CurvePath, SegmentsAreClippedToThePlot) {
    const PlotRect rect{0, 0, 100, 100};
    using E = std::vector<ExactPoint>;
    // A peak above the top keeps both flanks up to the top edge.
    Lines lines = ClipPolyline(E{{0, 100}, {10, -100}, {20, 100}}, rect, 0);
    ASSERT_EQ(lines.size(), 2u);
    // The first segment falls from y 100 to -100 over x 0..10, so it crosses the top edge y = 0
    // halfway, at x 5. The second segment rises back through that edge at x 15.
    EXPECT_EQ(lines[0], (std::vector<PixelPoint>{{0, 100}, {5, 0}}));
    EXPECT_EQ(lines[1], (std::vector<PixelPoint>{{15, 0}, {20, 100}}));
    // Ends far outside the plot: the crossing keeps its slope.
    lines = ClipPolyline(E{{-1.0e7f, -1.0e7f}, {1.0e7f, 1.0e7f}}, rect, 0);
    ASSERT_EQ(lines.size(), 1u);
    // From (-1e7, -1e7) to (1e7, 1e7) the slope is 1, so the clipped ends are exactly the corners
    // (0, 0) and (100, 100).
    EXPECT_EQ(lines[0], (std::vector<PixelPoint>{{0, 0}, {100, 100}}));
    // A segment wholly outside, or with an end that cannot be mapped, breaks the polyline.
    lines = ClipPolyline(E{{10, 10}, {20, 20}, {30, 180}, {40, 180}, {50, 20}, {60, 60}}, rect, 0);
    ASSERT_EQ(lines.size(), 2u);
    // Segment (20, 20)-(30, 180) crosses y = 100 at t = 80 / 160 = 0.5, which is x 25. Segment
    // (30, 180)-(40, 180) lies wholly below the plot, so the first polyline ends at that crossing.
    EXPECT_EQ(lines[0], (std::vector<PixelPoint>{{10, 10}, {20, 20}, {25, 100}}));
    // The way back in, (40, 180)-(50, 20), crosses y = 100 at x 45 and starts the second polyline.
    EXPECT_EQ(lines[1], (std::vector<PixelPoint>{{45, 100}, {50, 20}, {60, 60}}));
    const float nan = std::nanf("");
    // Both segments touching the NaN point are dropped, and of the pieces on either side the test
    // expects a single polyline.
    EXPECT_EQ(ClipPolyline(E{{10, 10}, {20, nan}, {30, 30}, {40, 40}}, rect, 0).size(), 1u);
    // The pad lets a curve run a little past the edge for the drawing context to cut.
    lines = ClipPolyline(E{{50, 50}, {50, -100}}, rect, 16);
    ASSERT_EQ(lines.size(), 1u);
    // A pad of 16 moves the clip edge to y = -16, so the end is cut there instead of at 0.
    EXPECT_EQ(lines[0].back(), (PixelPoint{50, -16}));
}

TEST(CurvePath, ZoomedPeakIsDrawnOnBothFlanks) {
    // A triangle peak at x = 50 reaching 200 on an axis up to 100: both flanks reach the top.
    const P pts[] = {{0, 0}, {50, 200}, {100, 0}};
    const AxisScale s = PixelAxisScale(100.0f, 100.0f);
    const PlotRect rect{0, 0, 100, 100};
    // Default DisplayLimits cut nothing, and y 0 maps to the bottom edge, pixel 100.
    const Lines lines = BuildCurvePolylines(pts, 3, s, GraphView{}, rect, {});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].front(), (PixelPoint{0, 100}));
    EXPECT_EQ(lines[1].back(), (PixelPoint{100, 100}));
    // The inner ends of both flanks stop at -kCurveClipPad, which shows the build clips with that
    // pad rather than at the top edge.
    EXPECT_EQ(lines[0].back().y, -kCurveClipPad);
    EXPECT_EQ(lines[1].front().y, -kCurveClipPad);
}

TEST(CurvePath, DenseCurveIsReducedPerColumn) {
    std::vector<P> pts;
    for (int i = 0; i < 20000; ++i)
        pts.push_back({static_cast<float>(i), static_cast<float>(i % 7)});
    // The scale's extents match the data's largest x, 19999, and largest y, 6.
    const AxisScale s = PixelAxisScale(19999.0f, 6.0f);
    const PlotRect rect{10, 10, 1000, 500};
    const Lines lines = BuildCurvePolylines(pts.data(), 20000, s, GraphView{}, rect, {});
    ASSERT_EQ(lines.size(), 1u);
    // The rect spans pixel columns 10 through 1010, 1001 in all, and the reduction leaves at most
    // two points in each, far fewer than 20000.
    EXPECT_LE(lines[0].size(), 2u * 1001u);
    // Point (0, 0) maps to the rect's left edge x 10 and its bottom edge 10 + 500 = 510.
    EXPECT_EQ(lines[0].front(), (PixelPoint{10, 510}));
    // The last point lands on the right edge itself, 10 + 1000, so that edge counts as inside.
    EXPECT_EQ(lines[0].back().x, 1010);
}

} // namespace
