#include "core/graph/GraphOverlayLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

Spectrum Series(const std::vector<float>& ys, float x0 = 0.0f, float step = 10.0f) {
    Spectrum s;
    s.Init("Intensity", static_cast<int>(ys.size()));
    for (std::size_t i = 0; i < ys.size(); ++i)
        s.AddPoint(x0 + step * static_cast<float>(i), ys[i]);
    return s;
}

TEST(GraphOverlayLayout, ElementLabelsAndRows) {
    struct Case {
        const char* name;
        float w, second;
        const char* label;
    };
    const Case cases[] = {
        {"H-alpha", 6563.0f, 0.0f, "H-alpha : 6563"},
        {"", 4000.0f, 4100.0f, "4000-4100"},
        {"G band", 4300.4f, 4310.6f, "G band : 4300-4311"},
        {"x", 5000.0f, -1.0f, "x : 5000"},
    };
    for (const Case& c : cases) {
        ElementLine line;
        line.name = c.name;
        line.wavelength = c.w;
        line.secondWavelength = c.second;
        EXPECT_EQ(ElementLabel(line), c.label);
    }
    // Twelve lines: rows 0 ... 9, then 0 and 1 again.
    EXPECT_EQ(ElementMarkerTop(0, 16), 100);
    EXPECT_EQ(ElementMarkerTop(9, 16), 244);
    EXPECT_EQ(ElementMarkerTop(10, 16), 100);
    EXPECT_EQ(ElementMarkerTop(11, 16), 116);

    EXPECT_EQ(ParseElementLineStyle("Arrow"), ElementLineStyle::Arrow);
    EXPECT_EQ(ParseElementLineStyle("Vertical line"), ElementLineStyle::VerticalLine);
    EXPECT_EQ(ParseElementLineStyle("arrow"), ElementLineStyle::None);
}

TEST(GraphOverlayLayout, ArrowFindsTheNearestPointAndItsSide) {
    std::vector<float> ys(100, 200.0f);
    ys[30] = 400.0f; // a peak at 300 A
    ys[70] = 50.0f;  // a dip at 700 A
    const Spectrum s = Series(ys);
    ArrowTarget t = FindArrowTarget(s.points(), s.count(), 301.0f);
    EXPECT_TRUE(t.valid);
    EXPECT_EQ(t.index, 30);
    EXPECT_EQ(t.y, 400.0f);
    EXPECT_TRUE(t.peak);
    t = FindArrowTarget(s.points(), s.count(), 698.0f);
    EXPECT_EQ(t.index, 70);
    EXPECT_FALSE(t.peak);
    // Flat: the average equals the point, which counts as a peak.
    EXPECT_TRUE(FindArrowTarget(s.points(), s.count(), 100.0f).peak);
    // Past the end by more than 1000 A: the walk's end is not examined, the point before it
    // stands in.
    ys[98] = 300.0f;
    ys[99] = 900.0f;
    const Spectrum e = Series(ys);
    t = FindArrowTarget(e.points(), e.count(), 2500.0f);
    EXPECT_EQ(t.index, -1);
    EXPECT_EQ(t.y, 300.0f);
    // Within 1000 A of the end, still the point before the last.
    t = FindArrowTarget(e.points(), e.count(), 1500.0f);
    EXPECT_EQ(t.index, 98);
    // Below the start: walking down, point 0 is not examined either.
    t = FindArrowTarget(e.points(), e.count(), -5.0f);
    EXPECT_EQ(t.index, 1);
    EXPECT_FALSE(FindArrowTarget(nullptr, 0, 5.0f).valid);
    const Spectrum one = Series({7.0f});
    t = FindArrowTarget(one.points(), one.count(), 5.0f);
    EXPECT_EQ(t.index, -1);
    EXPECT_EQ(t.y, 7.0f);

    EXPECT_EQ(ArrowShapeAt(200, true).tipY, 185);
    EXPECT_EQ(ArrowShapeAt(200, true).baseY, 175);
    EXPECT_EQ(ArrowShapeAt(200, true).labelY, 170);
    EXPECT_EQ(ArrowShapeAt(200, false).tipY, 215);
    EXPECT_EQ(ArrowShapeAt(200, false).baseY, 225);
    EXPECT_EQ(ArrowShapeAt(200, false).labelY, 215);
}

TEST(GraphOverlayLayout, DopplerTexts) {
    EXPECT_EQ(DopplerShiftText({"Ha", 6563.0f, 6570.0f}, 100, 110), "Ha +7");
    EXPECT_EQ(DopplerShiftText({"Ha", 6563.0f, 6555.0f}, 100, 90), "Ha  -8");
    // The sign follows the pixels: equal pixels read as a shift to the red.
    EXPECT_EQ(DopplerShiftText({"", 6563.0f, 6563.2f}, 100, 100), " +0");
}

TEST(GraphOverlayLayout, LegendEntries) {
    auto texts = [](const LegendState& s) {
        std::vector<std::string> t;
        for (const LegendEntry& e : LegendEntries(s))
            t.push_back(e.text);
        return t;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(texts(LegendState{}), Names{}) << "raw only";
    LegendState all;
    all.hasCalibrated = all.hasCorrected = all.hasReference = all.hasIRCurve = true;
    EXPECT_EQ(texts(all), (Names{"Calibrated", "Corrected", "Reference", "IR curve"}));
    LegendState off = all;
    off.showCalibrated = off.showCorrected = off.showIRCurve = false;
    EXPECT_EQ(texts(off), Names{"Reference"});
    EXPECT_EQ(LegendEntries(all)[3].slot, SLOT_IR_CURVE);
}

TEST(GraphOverlayLayout, LightnessChange) {
    EXPECT_EQ(FeatureLightness(100.0f, 500.0f), 100) << "exactly 100 changes nothing";
    EXPECT_EQ(FeatureLightness(-100.0f, 500.0f), 100);
    EXPECT_EQ(FeatureLightness(-250.0f, 500.0f), 50);
    // The quotient is single precision: -0.4f is a little beyond -0.4, truncated to 59.
    EXPECT_EQ(FeatureLightness(-200.0f, 500.0f), 59);
    EXPECT_EQ(FeatureLightness(250.0f, 500.0f), 150);
    EXPECT_EQ(FeatureLightness(500.0f, 0.0f), 100) << "no scale, no change";
    EXPECT_EQ(FeatureLightness(std::numeric_limits<float>::quiet_NaN(), 500.0f), 100);
    EXPECT_EQ(FeatureLightness(3e38f, 1e-30f), 1000);

    const ColourBytes c{200, 100, 0, 255};
    EXPECT_EQ(ChangeLightness(c, 100), c);
    EXPECT_EQ(ChangeLightness(c, 50), (ColourBytes{100, 50, 0, 255}));
    EXPECT_EQ(ChangeLightness(c, 150), (ColourBytes{227, 177, 127, 255}));
    EXPECT_EQ(ChangeLightness(c, -40), (ColourBytes{0, 0, 0, 255}));
    EXPECT_EQ(ChangeLightness(c, 900), (ColourBytes{255, 255, 255, 255}));

    EXPECT_EQ(GradientColourAt({0, 0, 0, 255}, {200, 100, 50, 255}, 10, 20, 10),
              (ColourBytes{10, 5, 2, 255}));
    EXPECT_EQ(GradientColourAt({0, 0, 0, 255}, {200, 100, 50, 255}, 10, 20, 19),
              (ColourBytes{190, 95, 47, 255}));
}

TEST(GraphOverlayLayout, ColourBandFeatures) {
    // 3000 ... 7990 A in 10 A steps: the band keeps 3500 ... 7000.
    std::vector<float> ys(500, 1000.0f);
    Spectrum flat = Series(ys, 3000.0f);
    Spectrum features = ColourBandFeatures(flat, 50);
    ASSERT_EQ(features.count(), 351);
    EXPECT_EQ(features.points()[0].x, 3500.0f);
    for (int i = 0; i < features.count(); ++i)
        ASSERT_EQ(features.points()[i].y, 0.0f) << i;

    ys[250] = 200.0f; // 5500 A
    const Spectrum dip = Series(ys, 3000.0f);
    features = ColourBandFeatures(dip, 50);
    EXPECT_FLOAT_EQ(features.points()[200].y, 200.0f - (1000.0f * 100 + 200.0f) / 101.0f);
    EXPECT_EQ(ColourBandFeatures(Spectrum(), 50).count(), 0);
    EXPECT_EQ(ColourBandFeatures(Series({1, 2}, 100.0f), 50).count(), 0);

    // Layout: one line per changed column, features in one column compound.
    AxisScale scale = WavelengthAxisScale(7990.0f, 1000.0f);
    const PlotRect strip{50, 500, 800, 48};
    const ColourBandLayout layout = LayoutColourBand(features, 1000.0f, 0.75f, scale, GraphView{},
                                                     strip, ColourBytes{1, 2, 3, 255}, 900);
    ASSERT_EQ(layout.segments.size(), 6u);
    EXPECT_EQ(layout.segments[0].x0, MapX(scale, GraphView{}, strip, 3500.0f));
    ASSERT_EQ(layout.lines.size(), 1u);
    const int x = MapX(scale, GraphView{}, strip, 5500.0f);
    EXPECT_EQ(layout.lines[0].x, x);
    const float r = features.points()[200].y;
    ColourBytes expected{0, 0, 0, 255};
    for (const ColourBandSegment& s : layout.segments)
        if (x >= s.x0 && x < s.x1)
            expected = GradientColourAt(s.from, s.to, s.x0, s.x1, x);
    EXPECT_EQ(layout.lines[0].colour, ChangeLightness(expected, FeatureLightness(r, 750.0f)));

    Spectrum twice;
    twice.Init("", 2);
    twice.AddPoint(5500.0f, -300.0f);
    twice.AddPoint(5500.1f, -300.0f);
    const ColourBandLayout compound =
        LayoutColourBand(twice, 1000.0f, 0.75f, scale, GraphView{}, strip, ColourBytes{}, 900);
    ASSERT_EQ(compound.lines.size(), 1u);
    const int g = FeatureLightness(-300.0f, 750.0f);
    EXPECT_EQ(compound.lines[0].colour, ChangeLightness(ChangeLightness(expected, g), g));
    // Off the window: left out.
    EXPECT_TRUE(
        LayoutColourBand(twice, 1000.0f, 0.75f, scale, GraphView{}, strip, ColourBytes{}, 100)
            .lines.empty());
}

// Cut at the strip's edges (a display limit or a pan moves the band's ends beyond the plot):
// no segment or line lies outside the strip, and a cut segment starts with the colour the
// whole gradient has there.
TEST(GraphOverlayLayout, TheColourBandStaysInsideItsStrip) {
    AxisScale scale = WavelengthAxisScale(7990.0f, 1000.0f);
    scale.xMin = 5000.0f; // a left display limit
    scale.xSpan = scale.xMax - scale.xMin;
    const PlotRect strip{50, 500, 800, 48};
    Spectrum features;
    features.Init("", 2);
    features.AddPoint(4000.0f, -300.0f); // left of the limit
    features.AddPoint(6000.0f, -300.0f);
    const ColourBandLayout layout =
        LayoutColourBand(features, 1000.0f, 0.75f, scale, GraphView{}, strip, ColourBytes{}, 900);
    ASSERT_FALSE(layout.segments.empty());
    for (const ColourBandSegment& s : layout.segments) {
        EXPECT_GE(s.x0, strip.x);
        EXPECT_LE(s.x1, strip.x + strip.width);
    }
    EXPECT_EQ(layout.segments.front().x0, strip.x);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_EQ(layout.lines[0].x, MapX(scale, GraphView{}, strip, 6000.0f));
    // 5000 A lies between the stops of 4500 and 5000 ... the first cut segment's colour is the
    // gradient's at the strip's edge.
    const std::vector<ColourStop>& stops = ColourBandStops();
    for (std::size_t k = 0; k + 1 < stops.size(); ++k) {
        const int x0 = MapX(scale, GraphView{}, strip, stops[k].wavelength);
        const int x1 = MapX(scale, GraphView{}, strip, stops[k + 1].wavelength);
        if (x0 < strip.x && strip.x < x1) {
            EXPECT_EQ(layout.segments.front().from,
                      GradientColourAt(stops[k].colour, stops[k + 1].colour, x0, x1, strip.x));
        }
    }
}

// Labels are placed at their first free candidate inside the bounds, never over each other;
// one with no free candidate is left out.
TEST(GraphOverlayLayout, ElementLabelsNeverOverlap) {
    const LabelBox bounds{50, 0, 850, 300};
    struct Case {
        const char* label;
        std::vector<ElementLabelRequest> requests;
        std::vector<PlacedLabel> expected;
    };
    const Case kCases[] = {
        {"apart: each at its first choice",
         {{40, 16, {{100, 100}}}, {40, 16, {{200, 100}}}},
         {{true, {100, 100}}, {true, {200, 100}}}},
        {"overlapping: the second takes its next choice",
         {{40, 16, {{100, 100}}}, {40, 16, {{120, 100}, {120, 116}}}},
         {{true, {100, 100}}, {true, {120, 116}}}},
        {"touching edges do not overlap",
         {{40, 16, {{100, 100}}}, {40, 16, {{140, 116}}}},
         {{true, {100, 100}}, {true, {140, 116}}}},
        {"no free choice: left out",
         {{40, 16, {{100, 100}}}, {40, 16, {{110, 110}}}},
         {{true, {100, 100}}, {false, {}}}},
        {"below the bounds (the tick labels): left out",
         {{40, 16, {{100, 290}, {100, 284}}}},
         {{true, {100, 284}}}},
        {"left of the plot: left out", {{40, 16, {{20, 100}}}}, {{false, {}}}},
    };
    for (const Case& c : kCases) {
        const std::vector<PlacedLabel> placed = PlaceElementLabels(c.requests, bounds);
        ASSERT_EQ(placed.size(), c.expected.size()) << c.label;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(placed[i].shown, c.expected[i].shown) << c.label << " " << i;
            if (c.expected[i].shown) {
                EXPECT_EQ(placed[i].at.x, c.expected[i].at.x) << c.label << " " << i;
                EXPECT_EQ(placed[i].at.y, c.expected[i].at.y) << c.label << " " << i;
            }
        }
    }

    // Beside a marker: its own row, the rows below that end above the bottom, the rows above;
    // right of the marker, then left of it.
    const std::vector<LabelSpot> marker = MarkerLabelCandidates(12, 300, 40, 16, 164);
    std::vector<std::pair<int, int>> spots;
    for (const LabelSpot& s : marker)
        spots.emplace_back(s.x, s.y);
    EXPECT_EQ(spots, (std::vector<std::pair<int, int>>{{305, 132},
                                                       {305, 148},
                                                       {305, 116},
                                                       {305, 100},
                                                       {255, 132},
                                                       {255, 148},
                                                       {255, 116},
                                                       {255, 100}}));
    // Beside an arrow over a peak: upward from its label row, not above the top.
    const ArrowShape shape = ArrowShapeAt(200, true); // label row 170
    spots.clear();
    for (const LabelSpot& s : ArrowLabelCandidates(shape, true, 300, 40, 16, 140, 400))
        spots.emplace_back(s.x, s.y);
    EXPECT_EQ(spots, (std::vector<std::pair<int, int>>{
                         {315, 170}, {315, 154}, {245, 170}, {245, 154}}));
}

} // namespace
