#include "core/CurvePath.h"

#include <gtest/gtest.h>

namespace {

struct P {
    float x;
    float y;
};

using Lines = std::vector<std::vector<PixelPoint>>;

TEST(CurvePath, DisplayLimitsKeepPointsOnTheLimit) {
    const P pts[] = {{3900, 1}, {4000, 1}, {4100, 1}, {4200, 1}};
    const AxisScale s = WavelengthAxisScale(4750.0f, 2.0f); // span 5000
    const PlotRect rect{0, 0, 5000, 100};                   // 1 px per A
    DisplayLimits limits;
    limits.left = 4000.0f;
    limits.right = 4100.0f;
    const Lines lines = BuildCurvePolylines(pts, 4, s, GraphView{}, rect, limits);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], (std::vector<PixelPoint>{{4250, 50}, {4350, 50}}));
}

TEST(CurvePath, LimitsOfZeroOrBelowCutNothing) {
    const P pts[] = {{-200, 1}, {0, 1}, {100, 1}};
    const AxisScale s = WavelengthAxisScale(4750.0f, 2.0f);
    const PlotRect rect{0, 0, 5000, 100};
    DisplayLimits limits;
    limits.left = 0.0f;
    limits.right = -1.0f;
    const Lines lines = BuildCurvePolylines(pts, 3, s, GraphView{}, rect, limits);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 3u);
}

TEST(CurvePath, ColumnsKeepTheirExtremesInOrder) {
    const std::vector<PixelPoint> in = {{0, 5}, {1, 10}, {1, 3}, {1, 8}, {1, 20},
                                        {1, 7}, {1, 9},  {2, 4}, {3, 1}, {3, 2}};
    const std::vector<PixelPoint> expected = {{0, 5}, {1, 3}, {1, 20}, {2, 4}, {3, 1}, {3, 2}};
    EXPECT_EQ(ReduceToColumnExtremes(in), expected);
}

TEST(CurvePath, HighestBeforeLowestAndFlatColumns) {
    const std::vector<PixelPoint> in = {{5, 4}, {5, 9}, {5, 3}, {5, 1}, {5, 2}};
    EXPECT_EQ(ReduceToColumnExtremes(in), (std::vector<PixelPoint>{{5, 9}, {5, 1}}));
    const std::vector<PixelPoint> flat(10, PixelPoint{2, 2});
    EXPECT_EQ(ReduceToColumnExtremes(flat), (std::vector<PixelPoint>{{2, 2}, {2, 2}}));
}

TEST(CurvePath, NoSegmentStartsAboveTheTop) {
    const std::vector<PixelPoint> in = {{0, 10}, {1, 0}, {2, 10}, {3, -5}, {4, 10}, {5, 12}};
    const Lines lines = SplitAtPointsAboveTop(in);
    // The segment into (1, 0) is drawn, the one out of it is not; (3, -5) is reached from
    // (2, 10) and ends its polyline in turn.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (std::vector<PixelPoint>{{0, 10}, {1, 0}}));
    EXPECT_EQ(lines[1], (std::vector<PixelPoint>{{2, 10}, {3, -5}}));
    EXPECT_EQ(lines[2], (std::vector<PixelPoint>{{4, 10}, {5, 12}}));
    EXPECT_TRUE(SplitAtPointsAboveTop({{0, -1}, {1, 5}, {2, 0}}).size() == 1u);
}

TEST(CurvePath, DenseCurveIsReducedPerColumn) {
    std::vector<P> pts;
    for (int i = 0; i < 20000; ++i)
        pts.push_back({static_cast<float>(i), static_cast<float>(i % 7)});
    const AxisScale s = PixelAxisScale(19999.0f, 6.0f);
    const PlotRect rect{10, 10, 1000, 500};
    const Lines lines = BuildCurvePolylines(pts.data(), 20000, s, GraphView{}, rect, {});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_LE(lines[0].size(), 2u * 1001u);
    EXPECT_EQ(lines[0].front(), (PixelPoint{10, 510}));
    EXPECT_EQ(lines[0].back().x, 1010);
}

} // namespace
