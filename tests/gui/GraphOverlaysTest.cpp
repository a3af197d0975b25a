// The graph's overlays, painted into memory and checked by pixel: element lines and bands in
// both styles, staggered labels, arrows on peaks and dips, Doppler brackets, the legend and the
// colour band.
#include "gui/GuiTest.h"

#include "core/base/FixedText.h"
#include "core/calibration/SampleProfile.h"
#include "core/graph/GraphMenu.h"
#include "core/graph/GraphOverlayLayout.h"
#include "core/settings/AppSettings.h"
#include "views/GraphViewer.h"

#include "support/TempDir.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const wxColour kLineColour(200, 0, 200);

// Line colour, or line colour partly covering the white background (anti-aliased edges).
bool IsLineColour(const wxImage& image, int x, int y) {
    const int r = image.GetRed(x, y);
    const int g = image.GetGreen(x, y);
    const int b = image.GetBlue(x, y);
    return g + 60 < r && g + 60 < b && std::abs(r - b) < 20;
}

bool AnyLineColour(const wxImage& image, const wxRect& area) {
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            if (IsLineColour(image, x, y))
                return true;
    return false;
}

bool IsDark(const wxImage& image, int x, int y) {
    return image.GetRed(x, y) < 110 && image.GetGreen(x, y) < 110 && image.GetBlue(x, y) < 110;
}

// The first row of `area` holding a text pixel, or -1.
int TopTextRow(const wxImage& image, const wxRect& area) {
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            if (IsDark(image, x, y))
                return y;
    return -1;
}

bool Near(const wxImage& image, int x, int y, const ColourBytes& c, int tolerance) {
    return std::abs(image.GetRed(x, y) - c.red) <= tolerance &&
           std::abs(image.GetGreen(x, y) - c.green) <= tolerance &&
           std::abs(image.GetBlue(x, y) - c.blue) <= tolerance;
}

bool SameAs(const wxImage& a, const wxImage& b, int x, int y) {
    return a.GetRed(x, y) == b.GetRed(x, y) && a.GetGreen(x, y) == b.GetGreen(x, y) &&
           a.GetBlue(x, y) == b.GetBlue(x, y);
}

class GraphOverlays : public ::testing::Test {
protected:
    void SetUp() override {
        TempDir dir;
        settings.Load((dir.path() / "Starlume.ini").string());
        // Grid lines in the background colour, so only overlays and curves stand out.
        settings.axisColor = ParseColourBytes("255 255 255 255");
        settings.referenceLineColor = ParseColourBytes("200 0 200 255");
        frame = new wxFrame(nullptr, wxID_ANY, "overlays", wxPoint(60, 40));
        graph = new GraphViewer(frame, &settings, nullptr, 8, 16);
        frame->SetClientSize(900, 600);
        frame->Show();
        ASSERT_TRUE(guitest::WaitFor([&] { return frame->IsShownOnScreen(); }));
        ASSERT_EQ(graph->GetClientSize(), wxSize(900, 600));
    }
    void TearDown() override {
        frame->Destroy();
        guitest::Pump(std::chrono::milliseconds(10));
    }

    // One column per 10 A from 0 A, intensities at most 765.
    void Calibrate(const std::vector<int>& intensities) {
        std::vector<unsigned char> rgb;
        for (int v : intensities) {
            const int r = std::min(v, 255);
            const int g = std::min(v - r, 255);
            rgb.push_back(static_cast<unsigned char>(r));
            rgb.push_back(static_cast<unsigned char>(g));
            rgb.push_back(static_cast<unsigned char>(v - r - g));
        }
        ASSERT_EQ(profile.Extract(rgb.data(), static_cast<int>(intensities.size()), 1, 0, 0, false),
                  0);
        profile.CalibrateLinear(0, 10.0f);
        ASSERT_EQ(graph->SetProfile(&profile), 0);
        Render(); // the plot rectangle of wavelength mode, for X and Y
    }
    void SetStyle(const char* style) { CopyText(settings.referenceLineDisplay, style); }
    void AddLine(const char* name, float w, float second = 0.0f) {
        ElementLine line;
        line.name = name;
        line.wavelength = w;
        line.secondWavelength = second;
        graph->AddElementLine(line);
    }
    int X(float wavelength) const {
        return MapX(graph->GetAxisScale(AXIS_WAVELENGTH), graph->GetView(), graph->GetPlotRect(),
                    wavelength);
    }
    int Y(float intensity) const {
        return MapY(graph->GetAxisScale(AXIS_WAVELENGTH), graph->GetView(), graph->GetPlotRect(),
                    intensity);
    }
    wxImage Render() { return guitest::RenderView(*graph); }

    AppSettings settings{};
    SampleProfile profile;
    wxFrame* frame = nullptr;
    GraphViewer* graph = nullptr;
};

TEST_F(GraphOverlays, LineAndBandInBothStyles) {
    Calibrate(std::vector<int>(701, 300)); // the curve runs along the plot's top row
    AddLine("Ha", 3000.0f);
    AddLine("Gb", 4000.0f, 4500.0f);
    const int yBase = Y(0.0f);
    const int xLine = X(3000.0f);
    const int xLeft = X(4000.0f);
    const int xRight = X(4500.0f);
    const int yMid = (yBase + 150) / 2;

    SetStyle("Vertical line");
    wxImage image = Render();
    EXPECT_TRUE(Near(image, xLine, yMid, settings.referenceLineColor, 0));
    EXPECT_TRUE(Near(image, xLine, yBase - 3, settings.referenceLineColor, 0));
    EXPECT_TRUE(Near(image, xLine, 101, settings.referenceLineColor, 0)) << "row 0 starts at 100";
    EXPECT_FALSE(IsLineColour(image, xLine, 97));
    EXPECT_TRUE(Near(image, xLeft, yMid, settings.referenceLineColor, 0));
    EXPECT_TRUE(Near(image, xRight, yMid, settings.referenceLineColor, 0));
    // Inside the band: the line colour at alpha 60 over the white background.
    const ColourBytes translucent{242, 195, 242, 255};
    EXPECT_TRUE(Near(image, (xLeft + xRight) / 2, yMid, translucent, 3));
    EXPECT_TRUE(Near(image, (xLeft + xRight) / 2, 117, translucent, 3)) << "row 1 starts at 116";
    EXPECT_TRUE(Near(image, (xLeft + xRight) / 2, 113, ColourBytes{255, 255, 255, 255}, 0));
    EXPECT_TRUE(Near(image, xRight + 10, yMid, ColourBytes{255, 255, 255, 255}, 0));
    // Labels beside the top of each marker.
    EXPECT_EQ(TopTextRow(image, wxRect(xLine + 5, 95, 60, 30)) / 4, 101 / 4);
    EXPECT_GT(TopTextRow(image, wxRect(xLeft + 5, 112, 80, 30)), 112);

    SetStyle("Arrow");
    image = Render();
    EXPECT_FALSE(IsLineColour(image, xLine, yMid)) << "no vertical line for a single line";
    EXPECT_TRUE(Near(image, xLeft, yMid, settings.referenceLineColor, 0)) << "bands stay";
    EXPECT_TRUE(Near(image, (xLeft + xRight) / 2, yMid, translucent, 3));
    // The curve is flat: a "peak", the arrow above it, pointing down at the top row.
    EXPECT_TRUE(AnyLineColour(image, wxRect(xLine - 1, Y(300.0f) - 22, 3, 4)));
    EXPECT_GE(TopTextRow(image, wxRect(xLine + 15, Y(300.0f) - 34, 80, 20)), 0);

    SetStyle("Something else"); // bands only, no labels
    image = Render();
    EXPECT_FALSE(IsLineColour(image, xLine, yMid));
    EXPECT_TRUE(Near(image, xLeft, yMid, settings.referenceLineColor, 0));
    EXPECT_EQ(TopTextRow(image, wxRect(xLeft + 5, 112, 80, 30)), -1);
}

TEST_F(GraphOverlays, TheEleventhLabelSharesTheFirstLabelsRow) {
    Calibrate(std::vector<int>(701, 300));
    graph->ShowLegend(false);
    SetStyle("Vertical line");
    for (int i = 0; i < 12; ++i)
        AddLine("", 500.0f + 500.0f * i);
    const wxImage image = Render();
    std::vector<int> rows;
    for (int i = 0; i < 12; ++i)
        rows.push_back(TopTextRow(image, wxRect(X(500.0f + 500.0f * i) + 5, 90, 30, 250)));
    ASSERT_GT(rows[0], 0);
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(rows[i], rows[0] + 16 * i) << i;
    EXPECT_EQ(rows[10], rows[0]);
    EXPECT_EQ(rows[11], rows[1]);
}

// Two markers at almost the same wavelength whose labels would share a row: the later label
// takes the next free row instead of being drawn over the first.
TEST_F(GraphOverlays, LabelsThatWouldOverlapTakeAnotherRow) {
    Calibrate(std::vector<int>(701, 300));
    graph->ShowLegend(false);
    SetStyle("Vertical line");
    AddLine("H alpha", 2000.0f);
    for (int i = 1; i < 10; ++i) // rows 1 ... 9, far to the right
        AddLine("", 6000.0f + 100.0f * (i % 3));
    AddLine("H beta", 2010.0f); // own row: 0, taken beside it
    const wxImage image = Render();
    const int x = X(2000.0f) + 5;
    const int row0 = TopTextRow(image, wxRect(x, 96, 80, 16));
    ASSERT_GE(row0, 96);
    // A free row below the first holds the second label (text a little taller than a row
    // skips one); before, it lay over the first.
    bool below = false;
    const int rowTop = 100 + 16 * 1;
    for (int y = rowTop; y < rowTop + 3 * 16 && !below; ++y)
        for (int xx = X(2010.0f) - 80; xx < X(2010.0f) + 80; ++xx)
            below = below || IsDark(image, xx, y);
    EXPECT_TRUE(below) << "the second label moved to a free row";
}

// On a short graph the lower rows reach the x tick labels: no element label is drawn there;
// the tick labels read exactly as without the elements.
TEST_F(GraphOverlays, ElementLabelsStayClearOfTheTickLabels) {
    frame->SetClientSize(900, 330);
    ASSERT_TRUE(guitest::WaitFor([&] { return graph->GetClientSize() == wxSize(900, 330); }));
    Calibrate(std::vector<int>(701, 300));
    graph->ShowLegend(false);
    SetStyle("Vertical line");
    const wxImage plain = Render();
    const PlotRect r = graph->GetPlotRect();
    ASSERT_LT(r.y + r.height, 100 + 10 * 16) << "the tenth row must reach below the plot";
    for (int i = 0; i < 10; ++i)
        AddLine("Band", 1000.0f + 500.0f * i, 1000.0f + 500.0f * i + 100.0f);
    const wxImage marked = Render();
    const int stripTop = 330 - 3 * 16;
    for (int y = r.y + r.height; y < stripTop; ++y)
        for (int x = 0; x < 900; ++x)
            ASSERT_TRUE(SameAs(plain, marked, x, y)) << x << "," << y;
}

TEST_F(GraphOverlays, ArrowAboveAPeakAndBelowADip) {
    std::vector<int> v(701, 200);
    for (int c = 298; c <= 302; ++c)
        v[c] = 400; // emission at 3000 A
    for (int c = 498; c <= 502; ++c)
        v[c] = 50; // absorption at 5000 A
    Calibrate(v);
    SetStyle("Arrow");
    AddLine("peak", 3000.0f);
    AddLine("dip", 5000.0f);
    const wxImage image = Render();
    const int xPeak = X(3000.0f);
    const int yPeak = Y(400.0f);
    EXPECT_TRUE(AnyLineColour(image, wxRect(xPeak - 1, yPeak - 22, 3, 4)));
    EXPECT_FALSE(AnyLineColour(image, wxRect(xPeak - 6, yPeak + 12, 13, 16)));
    const int xDip = X(5000.0f);
    const int yDip = Y(50.0f);
    EXPECT_TRUE(AnyLineColour(image, wxRect(xDip - 1, yDip + 18, 3, 4)));
    EXPECT_FALSE(AnyLineColour(image, wxRect(xDip - 6, yDip - 28, 13, 16)));
    // The dip's label sits below the curve, the peak's above it.
    EXPECT_GE(TopTextRow(image, wxRect(xDip + 15, yDip + 12, 60, 20)), 0);
    EXPECT_GE(TopTextRow(image, wxRect(xPeak + 15, yPeak - 32, 60, 20)), 0);
}

TEST_F(GraphOverlays, ArrowForALinePastTheSpectrumsEnd) {
    std::vector<int> v(681, 200); // 0 ... 6800 A
    v[679] = 400;
    v[680] = 600;
    Calibrate(v);
    SetStyle("Arrow");
    AddLine("far", 8000.0f);
    // Zoomed out two wheel notches, so 8000 A lies inside the plot.
    for (int i = 0; i < 2; ++i) {
        wxMouseEvent e(wxEVT_MOUSEWHEEL);
        e.m_wheelRotation = -120;
        e.m_wheelDelta = 120;
        graph->GetEventHandler()->ProcessEvent(e);
    }
    ASSERT_FLOAT_EQ(graph->GetView().zoom, 0.8f);
    const wxImage image = Render();
    const int x = X(8000.0f);
    ASSERT_LT(x, graph->GetPlotRect().x + graph->GetPlotRect().width);
    // The walk stops before the last point: the point next to the end (400) places the arrow.
    EXPECT_TRUE(AnyLineColour(image, wxRect(x - 1, Y(400.0f) - 22, 3, 4)));
    EXPECT_FALSE(AnyLineColour(image, wxRect(x - 6, Y(600.0f) - 26, 13, 14)));
}

TEST_F(GraphOverlays, DopplerBracketsPointTowardTheShift) {
    Calibrate(std::vector<int>(701, 300));
    graph->AddDopplerShift("Ha", 3000.0f, 3500.0f);
    graph->AddDopplerShift("Hb", 5500.0f, 5000.0f);
    const wxImage image = Render();
    const int y0 = Y(0.0f);
    struct Bracket {
        int xa, xb;
    };
    for (const Bracket b : {Bracket{X(3000.0f), X(3500.0f)}, Bracket{X(5500.0f), X(5000.0f)}}) {
        SCOPED_TRACE(b.xa);
        EXPECT_TRUE(IsLineColour(image, b.xa, y0 - 10)) << "up from the rest wavelength";
        EXPECT_FALSE(IsLineColour(image, b.xa, y0 - 40));
        EXPECT_TRUE(IsLineColour(image, b.xb, y0 - 40)) << "higher at the shifted one";
        EXPECT_FALSE(IsLineColour(image, b.xb, y0 - 10));
        const int mid = (b.xa + b.xb) / 2;
        EXPECT_TRUE(IsLineColour(image, mid + (b.xb > b.xa ? 15 : -15), y0 - 25));
        // The arrow head's arms reach back from the middle, away from the shift.
        const int back = b.xb > b.xa ? -1 : 1;
        EXPECT_TRUE(AnyLineColour(image, wxRect(mid + back * 4 - 1, y0 - 30, 3, 3)));
        EXPECT_FALSE(AnyLineColour(image, wxRect(mid - back * 4 - 1, y0 - 30, 3, 3)));
        // The text above the bracket.
        EXPECT_GE(
            TopTextRow(image, wxRect(std::min(b.xa, b.xb), y0 - 50, std::abs(b.xb - b.xa), 25)), 0);
    }
    graph->ClearDopplerShifts();
    EXPECT_FALSE(IsLineColour(Render(), X(3500.0f), y0 - 40));
}

TEST_F(GraphOverlays, LegendEntriesFollowSeriesAndSwitches) {
    settings.correctedSpectrumColor = ParseColourBytes("0 150 150 255");
    const std::vector<std::pair<std::string, ColourBytes>> known = {
        {"Calibrated", settings.calibratedSpectrumColor},
        {"Corrected", settings.correctedSpectrumColor},
        {"Reference", settings.referenceSpectrumColor},
        {"IR curve", settings.instrumentResponseColor}};
    // The square colours down the legend's left column, one per entry.
    auto legend = [&] {
        const wxImage image = Render();
        const PlotRect r = graph->GetPlotRect();
        std::vector<std::string> entries;
        for (int y = r.y + 5; y < r.y + 150; ++y)
            for (const auto& [name, colour] : known)
                if (Near(image, r.x + 5 + 3, y, colour, 0) &&
                    (entries.empty() || entries.back() != name))
                    entries.push_back(name);
        return entries;
    };
    using Names = std::vector<std::string>;
    std::vector<int> raw(701, 300);
    std::vector<unsigned char> rgb;
    for (int v : raw)
        rgb.insert(rgb.end(), {static_cast<unsigned char>(v - 255), 255, 0});
    ASSERT_EQ(profile.Extract(rgb.data(), 701, 1, 0, 0, false), 0);
    graph->SetProfile(&profile);
    EXPECT_EQ(legend(), Names{}) << "only raw";

    Calibrate(raw);
    EXPECT_EQ(legend(), Names{"Calibrated"});
    Spectrum curve;
    curve.Init("c", 2);
    curve.AddPoint(1000.0f, 0.1f);
    curve.AddPoint(2000.0f, 0.2f);
    graph->SetIRCurve(curve);
    graph->SetCorrectedSpectrum(curve);
    *graph->GetSeries(SLOT_REFERENCE) = curve;

    struct Case {
        bool calibrated, corrected, ir, legend;
        Names entries;
    };
    const Case cases[] = {
        {true, true, true, true, {"Calibrated", "Corrected", "Reference", "IR curve"}},
        {false, false, false, true, {"Reference"}},
        {false, true, true, true, {"Corrected", "Reference", "IR curve"}},
        {true, false, false, true, {"Calibrated", "Reference"}},
        {true, true, true, false, {}},
    };
    for (const Case& c : cases) {
        graph->ShowCalibrated(c.calibrated);
        graph->ShowCorrected(c.corrected);
        graph->ShowIRCurve(c.ir);
        graph->ShowLegend(c.legend);
        EXPECT_EQ(legend(), c.entries) << c.calibrated << c.corrected << c.ir << c.legend;
    }
}

TEST_F(GraphOverlays, ColourBandIsAGradientDarkenedAtAbsorption) {
    std::vector<int> v(701, 700); // smooth: no feature anywhere
    Calibrate(v);
    const int stripY = 600 - 3 * 16;
    const int yc = stripY + (3 * 16 - 2) / 2;
    const std::vector<ColourStop>& stops = ColourBandStops();
    auto expected = [&](int x) {
        for (std::size_t k = 0; k + 1 < stops.size(); ++k) {
            const int x0 = X(stops[k].wavelength);
            const int x1 = X(stops[k + 1].wavelength);
            if (x >= x0 && x < x1)
                return GradientColourAt(stops[k].colour, stops[k + 1].colour, x0, x1, x);
        }
        return settings.marginColor;
    };
    wxImage image = Render();
    int checked = 0;
    for (int x = X(3500.0f); x < X(7000.0f); ++x, ++checked)
        ASSERT_TRUE(Near(image, x, yc, expected(x), 3)) << x;
    EXPECT_GT(checked, 300);
    EXPECT_TRUE(Near(image, X(3500.0f) + 5, stripY, expected(X(3500.0f) + 5), 3));
    EXPECT_TRUE(Near(image, X(3500.0f) + 5, stripY + 45, expected(X(3500.0f) + 5), 3));

    // An absorption line at 5500 A: 200 below a continuum of 700, m = 700 x 0.75 = 525.
    for (int c = 549; c <= 551; ++c)
        v[c] = 500;
    Calibrate(v);
    image = Render();
    const int x = X(5500.0f);
    const float residual = 500.0f - (700.0f * 98 + 500.0f * 3) / 101.0f;
    const ColourBytes darker = ChangeLightness(expected(x), FeatureLightness(residual, 525.0f));
    EXPECT_TRUE(Near(image, x, yc, darker, 3));
    EXPECT_TRUE(Near(image, x, stripY + 2, darker, 3));
    EXPECT_LT(image.GetRed(x, yc) + image.GetGreen(x, yc),
              0.7 * (expected(x).red + expected(x).green));
    EXPECT_TRUE(Near(image, x + 4, yc, expected(x + 4), 3)) << "the continuum beside it";
}

// With a display limit set from the graph's menu the band's violet end lies left of the plot:
// it is cut at the plot's edge, and the margin keeps its own colour.
TEST_F(GraphOverlays, TheColourBandStaysOutOfTheMarginsWithADisplayLimit) {
    Calibrate(std::vector<int>(701, 700));
    const PlotRect r = graph->GetPlotRect();
    const wxImage whole = Render(); // the band starts inside the plot
    const int x5000 = X(5000.0f);
    ASSERT_TRUE(graph->BeginContextMenu(wxPoint(x5000, r.y + r.height / 2)));
    guitest::SendCommand(graph, ID_GRAPH_DISPLAY_LEFT);
    ASSERT_GT(X(3500.0f), -100000);
    ASSERT_LT(X(3500.0f), r.x) << "the band's start now lies left of the plot";
    const wxImage image = Render();
    const int yc = 600 - 3 * 16 + (3 * 16 - 2) / 2;
    for (int x = 0; x < r.x; ++x)
        ASSERT_TRUE(SameAs(whole, image, x, yc)) << x;
    // The band itself starts at the plot's left edge with the colour of its gradient there.
    EXPECT_FALSE(Near(image, r.x + 2, yc, settings.marginColor, 20));
}

TEST_F(GraphOverlays, LongNamesAreCutBetweenCharacters) {
    // 14 ASCII bytes and a two-byte letter: the letter would end on byte 16, beyond 15.
    graph->AddDopplerShift("Shift of H-alp\xce\xb1 line", 6563.0f, 6570.0f);
    EXPECT_EQ(graph->GetDopplerShifts()[0].label, "Shift of H-alp");
    // 30 ASCII bytes and a two-byte letter for the element name (31 bytes).
    AddLine("012345678901234567890123456789\xc3\xa9 and more", 6563.0f);
    EXPECT_EQ(graph->GetElementLines()[0].name, "012345678901234567890123456789");
    AddLine("H\xce\xb1", 4861.0f);
    EXPECT_EQ(graph->GetElementLines()[1].name, "H\xce\xb1");
}

} // namespace
