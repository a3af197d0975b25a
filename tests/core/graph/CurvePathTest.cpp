#include "core/graph/CurvePath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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
    // First, lowest, highest, last of column 1; columns of one or two points stay as they are.
    const std::vector<PixelPoint> expected = {{0, 5}, {1, 10}, {1, 3}, {1, 20},
                                              {1, 9}, {2, 4},  {3, 1}, {3, 2}};
    EXPECT_EQ(ReduceToColumnExtremes(in), expected);
}

TEST(CurvePath, ColumnExtremesInTheirOrderWithoutRepeats) {
    struct Case {
        const char* what;
        std::vector<PixelPoint> in;
        std::vector<PixelPoint> out;
    };
    const Case cases[] = {
        {"highest before lowest",
         {{5, 4}, {5, 9}, {5, 3}, {5, 1}, {5, 2}},
         {{5, 4}, {5, 9}, {5, 1}, {5, 2}}},
        {"first is the lowest, last the highest",
         {{5, 1}, {5, 4}, {5, 3}, {5, 9}},
         {{5, 1}, {5, 9}}},
        {"first of equal extremes wins",
         {{5, 4}, {5, 1}, {5, 9}, {5, 1}, {5, 9}, {5, 6}},
         {{5, 4}, {5, 1}, {5, 9}, {5, 6}}},
        {"flat column", std::vector<PixelPoint>(10, PixelPoint{2, 2}), {{2, 2}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReduceToColumnExtremes(c.in), c.out) << c.what;
}

// What a stroked 1-pixel polyline covers, column by column: where it enters the column, the
// span it covers there and where it leaves. Two polylines with the same summary cover the
// same pixels.
struct ColumnCover {
    int x;
    int first;
    int last;
    int low;
    int high;
    bool operator==(const ColumnCover& o) const {
        return x == o.x && first == o.first && last == o.last && low == o.low && high == o.high;
    }
};

std::vector<ColumnCover> Cover(const std::vector<PixelPoint>& line) {
    std::vector<ColumnCover> out;
    for (const PixelPoint& p : line) {
        if (out.empty() || out.back().x != p.x) {
            out.push_back({p.x, p.y, p.y, p.y, p.y});
            continue;
        }
        ColumnCover& c = out.back();
        c.last = p.y;
        c.low = std::min(c.low, p.y);
        c.high = std::max(c.high, p.y);
    }
    return out;
}

TEST(CurvePath, ReducedNoisyCurveCoversTheSamePixels) {
    // 20,000 noisy samples on 700 columns: about 29 per column, spikes of one sample included.
    std::vector<P> pts;
    unsigned seed = 7;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245u + 12345u;
        float y = 500.0f + static_cast<float>(seed >> 24);
        if (i % 997 == 0)
            y = i % 2 == 0 ? 1000.0f : 0.0f;
        pts.push_back({static_cast<float>(i), y});
    }
    const AxisScale s = PixelAxisScale(19999.0f, 1000.0f);
    const PlotRect rect{40, 30, 700, 400};
    std::vector<ExactPoint> mapped;
    for (const P& p : pts)
        mapped.push_back(
            {MapXExact(s, GraphView{}, rect, p.x), MapYExact(s, GraphView{}, rect, p.y)});
    const Lines full = ClipPolyline(mapped, rect);
    const Lines reduced = BuildCurvePolylines(pts.data(), 20000, s, GraphView{}, rect, {});
    ASSERT_EQ(full.size(), 1u);
    ASSERT_EQ(reduced.size(), 1u);
    EXPECT_EQ(Cover(reduced[0]), Cover(full[0]));
    EXPECT_LE(reduced[0].size(), 4u * 701u);
}

TEST(CurvePath, SegmentsAreClippedToThePlot) {
    const PlotRect rect{0, 0, 100, 100};
    using E = std::vector<ExactPoint>;
    // A peak above the top keeps both flanks up to the top edge.
    Lines lines = ClipPolyline(E{{0, 100}, {10, -100}, {20, 100}}, rect, 0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (std::vector<PixelPoint>{{0, 100}, {5, 0}}));
    EXPECT_EQ(lines[1], (std::vector<PixelPoint>{{15, 0}, {20, 100}}));
    // Ends far outside the plot: the crossing keeps its slope.
    lines = ClipPolyline(E{{-1.0e7f, -1.0e7f}, {1.0e7f, 1.0e7f}}, rect, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], (std::vector<PixelPoint>{{0, 0}, {100, 100}}));
    // A segment wholly outside, or with an end that cannot be mapped, breaks the polyline.
    lines = ClipPolyline(E{{10, 10}, {20, 20}, {30, 180}, {40, 180}, {50, 20}, {60, 60}}, rect, 0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (std::vector<PixelPoint>{{10, 10}, {20, 20}, {25, 100}}));
    EXPECT_EQ(lines[1], (std::vector<PixelPoint>{{45, 100}, {50, 20}, {60, 60}}));
    const float nan = std::nanf("");
    EXPECT_EQ(ClipPolyline(E{{10, 10}, {20, nan}, {30, 30}, {40, 40}}, rect, 0).size(), 1u);
    // The pad lets a curve run a little past the edge for the drawing context to cut.
    lines = ClipPolyline(E{{50, 50}, {50, -100}}, rect, 16);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].back(), (PixelPoint{50, -16}));
}

TEST(CurvePath, ZoomedPeakIsDrawnOnBothFlanks) {
    // A triangle peak at x = 50 reaching 200 on an axis up to 100: both flanks reach the top.
    const P pts[] = {{0, 0}, {50, 200}, {100, 0}};
    const AxisScale s = PixelAxisScale(100.0f, 100.0f);
    const PlotRect rect{0, 0, 100, 100};
    const Lines lines = BuildCurvePolylines(pts, 3, s, GraphView{}, rect, {});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].front(), (PixelPoint{0, 100}));
    EXPECT_EQ(lines[1].back(), (PixelPoint{100, 100}));
    EXPECT_EQ(lines[0].back().y, -kCurveClipPad);
    EXPECT_EQ(lines[1].front().y, -kCurveClipPad);
}

TEST(CurvePath, DenseCurveIsReducedPerColumn) {
    std::vector<P> pts;
    for (int i = 0; i < 20000; ++i)
        pts.push_back({static_cast<float>(i), static_cast<float>(i % 7)});
    const AxisScale s = PixelAxisScale(19999.0f, 6.0f);
    const PlotRect rect{10, 10, 1000, 500};
    const Lines lines = BuildCurvePolylines(pts.data(), 20000, s, GraphView{}, rect, {});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_LE(lines[0].size(), 4u * 1001u);
    EXPECT_EQ(lines[0].front(), (PixelPoint{10, 510}));
    EXPECT_EQ(lines[0].back().x, 1010);
}

// A repaint of an unchanged curve reuses the polylines; any change of the points (even in
// place, at the same address) or of the mapping builds them afresh.
TEST(CurvePath, CacheRebuildsOnlyOnAChange) {
    std::vector<SpectrumPoint> pts;
    for (int i = 0; i < 300; ++i)
        pts.push_back({static_cast<float>(i), static_cast<float>((i * 37) % 100)});
    const AxisScale scale = PixelAxisScale(299.0f, 100.0f);
    const PlotRect rect{10, 10, 200, 100};
    CurvePathCache cache;
    const auto get = [&](const AxisScale& s, const GraphView& v, const PlotRect& r,
                         const DisplayLimits& l) {
        const CurvePolylines& lines = cache.Get(pts.data(), 300, s, v, r, l);
        CurvePolylines fresh;
        BuildCurvePolylines(pts.data(), 300, s, v, r, l, fresh);
        EXPECT_EQ(lines.points, fresh.points);
        EXPECT_EQ(lines.ends, fresh.ends);
        return cache.Rebuilt();
    };
    EXPECT_TRUE(get(scale, {}, rect, {}));
    EXPECT_FALSE(get(scale, {}, rect, {}));

    pts[150].y = 99.0f; // changed in place
    EXPECT_TRUE(get(scale, {}, rect, {}));
    EXPECT_FALSE(get(scale, {}, rect, {}));

    AxisScale other = scale;
    other.ySpan = 50.0f;
    GraphView zoomed;
    zoomed.zoom = 1.1f;
    GraphView panned;
    panned.panY = 3;
    DisplayLimits limits;
    limits.left = 20.0f;
    struct Change {
        const char* what;
        AxisScale s;
        GraphView v;
        PlotRect r;
        DisplayLimits l;
    };
    const Change changes[] = {
        {"scale", other, {}, rect, {}},      {"zoom", scale, zoomed, rect, {}},
        {"pan", scale, panned, rect, {}},    {"plot", scale, {}, PlotRect{10, 10, 201, 100}, {}},
        {"limits", scale, {}, rect, limits},
    };
    for (const Change& c : changes) {
        EXPECT_TRUE(get(c.s, c.v, c.r, c.l)) << c.what;
        EXPECT_TRUE(get(scale, {}, rect, {})) << c.what;
    }
    EXPECT_TRUE(cache.Get(pts.data(), 299, scale, {}, rect, {}).LineCount() == 1u);
    EXPECT_TRUE(cache.Rebuilt()); // one point fewer
}

} // namespace
