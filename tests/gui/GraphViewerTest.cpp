// The spectrum graph in a plain frame with a recording host: modes, texts, curves in pixels,
// the right-click menu and its commands, zoom, pan and the readout.
#include "gui/GtkMenuText.h"
#include "gui/GuiTest.h"
#include "gui/TickLabelChecks.h"

#include "core/calibration/SampleProfile.h"
#include "core/settings/AppSettings.h"
#include "views/ColourFromBytes.h"
#include "views/GraphViewer.h"
#include "views/ViewerHosts.h"

#include "support/TempDir.h"

#include <wx/menu.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Implements GraphViewerHost by recording what the graph reports, so a test can compare values and
// their order afterwards. The three flags are answered back to the graph when it builds its
// context menu; tests set them to select which dialog-specific entries appear.
class RecordingHost : public GraphViewerHost {
public:
    // Each (which, pixel) pair keeps the order of the picks. For example,
    // CalibrationPointAtTheLeftEdgeIsPixelZero expects {1, 0} and then {2, 100}.
    void SetCalibrationPixel(int which, int pixel) override { pixels.emplace_back(which, pixel); }
    // All six wavelength callbacks append to one list tagged by kind, so a test can check the
    // order across different kinds as well as the values.
    void SetDopplerRestWavelength(float w) override { calls.push_back({"rest", w}); }
    void SetDopplerShiftedWavelength(float w) override { calls.push_back({"shifted", w}); }
    void SetIRStartWavelength(float w) override { calls.push_back({"irStart", w}); }
    void SetIRStopWavelength(float w) override { calls.push_back({"irStop", w}); }
    void SetMeasureFrom(float w) override { calls.push_back({"measureFrom", w}); }
    void SetMeasureTo(float w) override { calls.push_back({"measureTo", w}); }
    // With the calibrated menu, dopplerOpen puts the two Doppler entries first. irOpen puts the
    // two IR entries first instead, even while dopplerOpen is still true.
    bool IsDopplerDialogOpen() const override { return dopplerOpen; }
    bool IsIRDialogOpen() const override { return irOpen; }
    // In pixel mode this flag turns the four 1st/2nd calibration entries into two "Add a
    // calibration point" entries.
    bool IsPolynomialCalibrationOpen() const override { return polynomialOpen; }

    std::vector<std::pair<int, int>> pixels;
    std::vector<std::pair<std::string, float>> calls;
    bool dopplerOpen = false;
    bool irOpen = false;
    bool polynomialOpen = false;
};

// The settings of a fresh settings file (raw curve 200 0 0, line width 1, white margins).
void UseDefaultSettings(AppSettings& s) {
    // The path lies in a new temporary directory, so Load gives the default values. Tests rely on
    // these defaults: raw curve 200,0,0, calibrated 0,200,0, reference 0,0,200, and a white
    // background.
    TempDir dir;
    s.Load((dir.path() / "Starlume.ini").string());
}

// A profile whose column i sums to intensities[i] (at most 765: one picture row).
void FillProfile(SampleProfile& profile, const std::vector<int>& intensities) {
    // Each value is split over red, green and blue, each at most 255. For example, 600 gives 255,
    // 255, 90, and 300 gives 255, 45, 0. A value above 765 would overflow the blue byte.
    std::vector<unsigned char> rgb;
    for (int v : intensities) {
        const int r = std::min(v, 255);
        const int g = std::min(v - r, 255);
        rgb.push_back(static_cast<unsigned char>(r));
        rgb.push_back(static_cast<unsigned char>(g));
        rgb.push_back(static_cast<unsigned char>(v - r - g));
    }
    // ASSERT_EQ in a void helper leaves only the helper on failure, so the calling test goes on
    // with whatever the profile holds.
    ASSERT_EQ(profile.Extract(rgb.data(), static_cast<int>(intensities.size()), 1, 0, 0, false), 0);
}

// Like FillProfile, with `rows` equal picture rows in the band: column i sums to
// rows x intensities[i].
void FillProfileRows(SampleProfile& profile, const std::vector<int>& intensities, int rows) {
    // The row is built once, with the same byte split as FillProfile, and then copied `rows`
    // times.
    std::vector<unsigned char> row;
    for (int v : intensities) {
        const int r = std::min(v, 255);
        const int g = std::min(v - r, 255);
        row.push_back(static_cast<unsigned char>(r));
        row.push_back(static_cast<unsigned char>(g));
        row.push_back(static_cast<unsigned char>(v - r - g));
    }
    // Stacking rows multiplies every column sum. For example, the "peak of a million" case uses
    // 765 × 1308 = 1,000,620.
    std::vector<unsigned char> rgb;
    for (int i = 0; i < rows; ++i)
        rgb.insert(rgb.end(), row.begin(), row.end());
    // Unlike FillProfile's 0, 0, this call passes 0 and rows − 1 for the band, so all copied rows
    // count.
    ASSERT_EQ(
        profile.Extract(rgb.data(), static_cast<int>(intensities.size()), rows, 0, rows - 1, false),
        0);
}

// 201 columns: 300 on the left half, 600 on the right, so the left half runs through the
// middle of the plot.
std::vector<int> StepIntensities() {
    // Columns 0 to 100 (101 of them) hold 300 and columns 101 to 200 hold 600. With 600 as the top
    // value, the left level lies at half the plot's height.
    std::vector<int> v(201, 300);
    for (std::size_t i = 101; i < v.size(); ++i)
        v[i] = 600;
    return v;
}

// The colour must match exactly and alpha is ignored. Anti-aliased edge pixels blended with the
// background therefore do not count.
bool SameColour(const wxImage& image, int x, int y, const wxColour& c) {
    return image.GetRed(x, y) == c.Red() && image.GetGreen(x, y) == c.Green() &&
           image.GetBlue(x, y) == c.Blue();
}

// Counts exact matches over the rectangle, row by row. Callers keep the rectangle inside the
// image.
int CountColour(const wxImage& image, const wxRect& area, const wxColour& c) {
    int n = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            n += SameColour(image, x, y, c) ? 1 : 0;
    return n;
}

class GraphViewerTest : public ::testing::Test {
protected:
    // Settings and host exist before the GraphViewer takes their addresses. Waiting until the
    // frame is shown on screen lets later renders, pointer warps and client-size checks see the
    // real window.
    void SetUp() override {
        UseDefaultSettings(settings);
        frame = new wxFrame(nullptr, wxID_ANY, "graph", wxPoint(60, 40));
        graph = new GraphViewer(frame, &settings, &host, 8, 16);
        frame->SetClientSize(900, 600);
        frame->Show();
        ASSERT_TRUE(guitest::WaitFor([&] { return frame->IsShownOnScreen(); }));
    }
    // wxWidgets deletes a destroyed top-level window later, from the event loop. The short pump
    // lets that happen, together with the child graph's deletion, before the next test creates its
    // frame.
    void TearDown() override {
        frame->Destroy();
        guitest::Pump(std::chrono::milliseconds(10));
    }

    // Paints the graph at its client size into memory and returns the picture.
    wxImage Render() { return guitest::RenderView(*graph); }

    // Calibrating the profile alone does not change the graph; passing the profile to SetProfile
    // again is what switches the graph to wavelength mode. For example, dispersion 5 over 1401
    // columns reaches 1400 × 5 = 7000 A.
    void Calibrate(float dispersion, int zeroOrderPixel = 0) {
        profile.CalibrateLinear(zeroOrderPixel, dispersion);
        // SetProfile returns 0 for a drawable profile and 1 for a null or empty one, as
        // NoSpectrumLoadedCases checks.
        ASSERT_EQ(graph->SetProfile(&profile), 0);
    }

    AppSettings settings{};
    RecordingHost host;
    SampleProfile profile;
    wxFrame* frame = nullptr;
    GraphViewer* graph = nullptr;
};

// The frame pen runs along the plot's left edge only when a spectrum is drawn.
bool PlotFrameDrawn(const wxImage& image, const PlotRect& r) {
    // The test is one pixel on the left edge, a quarter of the way down, in the exact frame colour
    // 50,50,50.
    return SameColour(image, r.x, r.y + r.height / 4, wxColour(50, 50, 50));
}

// The title font's dark pixels around the centre of the plot.
int DarkPixelsAtCentre(const wxImage& image, const PlotRect& r) {
    // Looks at a 240 × 24 box centred on the plot and counts pixels whose red is below 100. The
    // placeholder text drawn without a spectrum gives more than 50 such pixels.
    const wxRect centre(r.x + r.width / 2 - 120, r.y + r.height / 2 - 12, 240, 24);
    int n = 0;
    for (int y = centre.y; y < centre.y + centre.height; ++y)
        for (int x = centre.x; x < centre.x + centre.width; ++x)
            n += image.GetRed(x, y) < 100 ? 1 : 0;
    return n;
}

TEST(ColourFromBytes, KeepsAllFourBytes) {
    // Red comes out as 44, which is 300 − 256, so the parsed byte wraps instead of being clamped.
    const wxColour c = ColourFromBytes(ParseColourBytes("300 20 30 128"));
    EXPECT_EQ(c.Red(), 44);
    EXPECT_EQ(c.Green(), 20);
    EXPECT_EQ(c.Blue(), 30);
    EXPECT_EQ(c.Alpha(), 128);
    // An alpha byte of 0 is expected to come out as 255, fully opaque.
    EXPECT_EQ(ColourFromBytes(ParseColourBytes("0 0 0 0")).Alpha(), 255);
}

// Every case gives the graph nothing it can plot: no profile, a single sample, or two samples.
// Each must leave the frame undrawn and show centred text. The step profile afterwards proves that
// the frame check can succeed.
TEST_F(GraphViewerTest, NoSpectrumLoadedCases) {
    struct Case {
        const char* what;
        std::vector<int> intensities;
    };
    const Case cases[] = {
        {"no profile", {}}, {"one sample", {100}}, {"highest pixel 1", {100, 200}}};
    for (const Case& c : cases) {
        SampleProfile p;
        if (!c.intensities.empty())
            FillProfile(p, c.intensities);
        // Cases without intensities pass null instead of an empty profile. The empty profile is
        // tried separately below.
        graph->SetProfile(c.intensities.empty() ? nullptr : &p);
        const wxImage image = Render();
        EXPECT_FALSE(PlotFrameDrawn(image, graph->GetPlotRect())) << c.what;
        EXPECT_GT(DarkPixelsAtCentre(image, graph->GetPlotRect()), 50) << c.what;
    }
    EXPECT_EQ(graph->SetProfile(nullptr), 1);
    EXPECT_FALSE(graph->HasRawSpectrum());
    SampleProfile empty;
    EXPECT_EQ(graph->SetProfile(&empty), 1);

    FillProfile(profile, StepIntensities());
    ASSERT_EQ(graph->SetProfile(&profile), 0);
    const wxImage image = Render();
    EXPECT_TRUE(PlotFrameDrawn(image, graph->GetPlotRect()));
}

// 2048 columns run from 0 to the last index, 2047, with steps of 250. A flat 700 gives a y span of
// 700 with step 500.
TEST_F(GraphViewerTest, ScalesAndTickStepsFromTheProfile) {
    FillProfile(profile, std::vector<int>(2048, 700));
    ASSERT_EQ(graph->SetProfile(&profile), 0);
    const AxisScale& pixel = graph->GetAxisScale(AXIS_PIXEL);
    EXPECT_EQ(pixel.xMin, 0.0f);
    EXPECT_EQ(pixel.xSpan, 2047.0f);
    EXPECT_EQ(pixel.xStep, 250);
    EXPECT_EQ(pixel.ySpan, 700.0f);
    EXPECT_EQ(pixel.yStep, 500);
    EXPECT_FALSE(graph->IsWavelengthMode());

    FillProfile(profile, std::vector<int>(1401, 700));
    Calibrate(5.0f); // up to 7000 A
    EXPECT_TRUE(graph->IsWavelengthMode());
    const AxisScale& wl = graph->GetAxisScale(AXIS_WAVELENGTH);
    // The wavelength axis starts 250 A below 0 A. With dispersion 5 over 1401 columns the end is
    // 7000, so the span is 7000 + 250 = 7250. WavelengthsPickedForTheDialogs sees the same −250
    // with dispersion 10.
    EXPECT_EQ(wl.xMin, -250.0f);
    EXPECT_EQ(wl.xSpan, 7250.0f);
    EXPECT_EQ(wl.xStep, 1000);
    EXPECT_TRUE(graph->HasCalibratedSpectrum());
}

// An empty object name falls back to "Spectrum". A well-formed date is rewritten as month name,
// day and year. Without a calibration the subtitle is empty and the axis is in pixels.
TEST_F(GraphViewerTest, HeaderTexts) {
    FillProfile(profile, StepIntensities());
    graph->SetProfile(&profile);
    graph->SetObjectName("");
    graph->SetDate("2023-03-05");
    GraphHeaderTexts t = graph->GetHeaderTexts();
    EXPECT_EQ(t.title, "Spectrum");
    EXPECT_EQ(t.date, "Mar 05, 2023");
    EXPECT_EQ(t.program, "Starlume 1.10");
    EXPECT_EQ(t.subtitle, "");
    EXPECT_EQ(t.axisTitle, "Pixels");

    graph->SetObjectName("Vega");
    graph->SetSpectralType("A0V");
    // An impossible day of the month makes the date text empty instead of being rolled over.
    graph->SetDate("2023-02-30");
    graph->SetNotes("thin clouds");
    Calibrate(2.5f);
    t = graph->GetHeaderTexts();
    EXPECT_EQ(t.title, "Vega - A0V");
    EXPECT_EQ(t.date, "");
    // With optics and camera empty, the subtitle still starts with the " - " separator before the
    // dispersion.
    EXPECT_EQ(t.subtitle, " - 2.50 A/px");
    EXPECT_EQ(t.notes, "Notes: thin clouds");
    EXPECT_EQ(t.axisTitle, "Wavelength (A)");

    graph->SetOptics("SA100");
    graph->SetCamera("ASI178");
    EXPECT_EQ(graph->GetHeaderTexts().subtitle, "SA100 - ASI178 - 2.50 A/px");
}

// Pixel mode draws the raw curve only. After a calibration the raw colour is absent from the plot
// and the calibrated colour replaces it; ShowCalibrated(false) then removes it too.
TEST_F(GraphViewerTest, RawCurveOnlyInPixelMode) {
    FillProfile(profile, StepIntensities());
    ASSERT_EQ(graph->SetProfile(&profile), 0);
    const wxColour raw(200, 0, 0);
    const wxColour calibrated(0, 200, 0);
    wxImage image = Render();
    const PlotRect r = graph->GetPlotRect();
    const AxisScale& s = graph->GetAxisScale(AXIS_PIXEL);
    // GraphView{} is the default view, without zoom or pan, which matches the view right after
    // SetProfile.
    const int y = MapY(s, GraphView{}, r, 300.0f);
    EXPECT_TRUE(SameColour(image, MapX(s, GraphView{}, r, 50.0f), y, raw));
    const wxRect plot(r.x, r.y, r.width, r.height);
    // More than half the plot's width in the exact raw colour shows a continuous curve, not
    // scattered pixels.
    EXPECT_GT(CountColour(image, plot, raw), r.width / 2);
    EXPECT_EQ(CountColour(image, plot, calibrated), 0);

    Calibrate(10.0f); // 0 ... 2000 A
    image = Render();
    const PlotRect rw = graph->GetPlotRect();
    const AxisScale& w = graph->GetAxisScale(AXIS_WAVELENGTH);
    const wxRect wplot(rw.x, rw.y, rw.width, rw.height);
    EXPECT_EQ(CountColour(image, wplot, raw), 0);
    EXPECT_TRUE(SameColour(image, MapX(w, GraphView{}, rw, 500.0f),
                           MapY(w, GraphView{}, rw, 300.0f), calibrated));

    graph->ShowCalibrated(false);
    EXPECT_EQ(CountColour(Render(), wplot, calibrated), 0);
}

// The y axis ends at the largest intensity: a narrow spike (like a zero order) reaches the
// plot's top row exactly and is drawn there, neither cut below it nor beyond it.
TEST_F(GraphViewerTest, TheHighestPointReachesThePlotsTopRow) {
    // A single column of 700 over a floor of 100 sets the axis top. yMax must equal 700 exactly
    // for the spike to reach row r.y.
    std::vector<int> v(401, 100);
    v[150] = 700;
    FillProfile(profile, v);
    ASSERT_EQ(graph->SetProfile(&profile), 0);
    EXPECT_EQ(graph->GetAxisScale(AXIS_PIXEL).yMax, 700.0f);
    const wxImage image = Render();
    const PlotRect r = graph->GetPlotRect();
    const AxisScale& s = graph->GetAxisScale(AXIS_PIXEL);
    EXPECT_EQ(MapY(s, GraphView{}, r, 700.0f), r.y);
    const int x = MapX(s, GraphView{}, r, 150.0f);
    const wxColour raw(200, 0, 0);
    // Pure curve colour just below the top row; on the top row itself the anti-aliased tip
    // shares its pixel with the frame line.
    EXPECT_TRUE(SameColour(image, x, r.y + 1, raw));
    // On the top row the pixel only needs to be clearly red, with red above green + 50, because
    // the frame line shares it.
    EXPECT_GT(image.GetRed(x, r.y), image.GetGreen(x, r.y) + 50);
    // Nothing of the curve above the plot.
    EXPECT_EQ(CountColour(image, wxRect(r.x, 0, r.width, r.y), raw), 0);
}

// 20,000 noisy columns on a plot some 800 pixels wide: a spike and a dip one sample wide still
// reach their own height on the screen, no further.
TEST_F(GraphViewerTest, OneSampleSpikeAndDipKeepTheirHeightOnADenseCurve) {
    // A fixed seed makes the noise, and so every pixel, the same on each run. With a 32-bit
    // unsigned, seed >> 25 keeps the top 7 bits, 0 to 127.
    std::vector<int> v(20000);
    unsigned seed = 11;
    for (int& value : v) {
        seed = seed * 1103515245u + 12345u;
        value = 300 + static_cast<int>(seed >> 25); // 300 ... 427
    }
    // 765 fixes the axis top, so 650 and 20 map to rows well inside the plot. With more than 10
    // samples per pixel column, a one-sample feature must still reach its own height.
    v[3000] = 765; // the top of the axis
    v[7001] = 650;
    v[13003] = 20;
    FillProfile(profile, v);
    ASSERT_EQ(graph->SetProfile(&profile), 0);
    const wxImage image = Render();
    const PlotRect r = graph->GetPlotRect();
    ASSERT_LT(r.width, 2000); // many samples per pixel column
    const AxisScale& s = graph->GetAxisScale(AXIS_PIXEL);
    const wxColour raw(200, 0, 0);
    const wxColour background(255, 255, 255);
    const int spikeX = MapX(s, GraphView{}, r, 7001.0f);
    const int spikeTop = MapY(s, GraphView{}, r, 650.0f);
    // One row inside the feature must be the curve colour, and two rows beyond its end must be
    // plain background, so the feature is neither cut short nor stretched.
    EXPECT_TRUE(SameColour(image, spikeX, spikeTop + 1, raw));
    EXPECT_TRUE(SameColour(image, spikeX, spikeTop - 2, background));
    const int dipX = MapX(s, GraphView{}, r, 13003.0f);
    const int dipBottom = MapY(s, GraphView{}, r, 20.0f);
    EXPECT_TRUE(SameColour(image, dipX, dipBottom - 1, raw));
    EXPECT_TRUE(SameColour(image, dipX, dipBottom + 2, background));
}

// The colour is changed after SetProfile without any call on the graph. The next paint must
// already use it.
TEST_F(GraphViewerTest, SettingsAreReadAtEveryPaint) {
    FillProfile(profile, StepIntensities());
    graph->SetProfile(&profile);
    settings.rawSpectrumColor = ColourBytes{10, 20, 250, 255};
    const wxImage image = Render();
    const PlotRect r = graph->GetPlotRect();
    EXPECT_GT(CountColour(image, wxRect(r.x, r.y, r.width, r.height), wxColour(10, 20, 250)),
              r.width / 2);
}

TEST_F(GraphViewerTest, ContextMenuPerModeAndOpenDialog) {
    FillProfile(profile, StepIntensities());
    graph->SetProfile(&profile);
    Render();

    // Builds a fresh menu each time, so the host's flags and the current mode are read again on
    // every call. Separators are listed as "-".
    auto labels = [&] {
        std::vector<std::string> out;
        std::unique_ptr<wxMenu> menu = graph->BuildContextMenu();
        for (const wxMenuItem* item : menu->GetMenuItems())
            out.push_back(item->IsSeparator() ? "-" : item->GetItemLabelText().utf8_string());
        return out;
    };
    using Labels = std::vector<std::string>;
    EXPECT_EQ(labels(), (Labels{"Add as 1st calibration point", "Add as 2nd calibration point",
                                "Add as 1st calibration point at the line centre",
                                "Add as 2nd calibration point at the line centre"}));
    host.polynomialOpen = true;
    EXPECT_EQ(labels(),
              (Labels{"Add a calibration point", "Add a calibration point at the line centre"}));

    // In wavelength mode the pixel calibration entries are gone even though polynomialOpen is
    // still true.
    Calibrate(10.0f);
    const Labels range = {"-",
                          "Set lefthand wavelength to start display",
                          "Set righthand wavelength to end display",
                          "Reset wavelength range",
                          "-",
                          "Measure from here",
                          "Measure to here"};
    EXPECT_EQ(labels(), range);
    host.dopplerOpen = true;
    Labels doppler = {"Set the shifted wavelength for Doppler shift calculation",
                      "Set the rest wavelength for Doppler shift calculation"};
    doppler.insert(doppler.end(), range.begin(), range.end());
    EXPECT_EQ(labels(), doppler);
    host.irOpen = true;
    Labels ir = {"Set start wavelength for IR response curve",
                 "Set stop wavelength for IR response curve"};
    ir.insert(ir.end(), range.begin(), range.end());
    EXPECT_EQ(labels(), ir);
}

// Without a profile no menu opens anywhere.
TEST_F(GraphViewerTest, MenuOnlyInsideThePlotAfterAProfile) {
    Render();
    const PlotRect r = graph->GetPlotRect();
    EXPECT_FALSE(graph->BeginContextMenu(wxPoint(r.x + 5, r.y + 5))); // no profile yet
    FillProfile(profile, StepIntensities());
    graph->SetProfile(&profile);
    Render();
    // r.x is accepted but r.x − 1 and r.x + r.width are not, so the plot's left edge is inclusive
    // and its right edge exclusive.
    EXPECT_FALSE(graph->BeginContextMenu(wxPoint(r.x - 1, r.y + 5)));
    EXPECT_FALSE(graph->BeginContextMenu(wxPoint(r.x + r.width, r.y + 5)));
    EXPECT_TRUE(graph->BeginContextMenu(wxPoint(r.x, r.y)));

    // A real right click outside the plot opens nothing and picks nothing.
    wxMouseEvent click(wxEVT_RIGHT_DOWN);
    click.SetPosition(wxPoint(r.x + r.width + 3, r.y + 5));
    graph->GetEventHandler()->ProcessEvent(click);
    // The rejected click leaves the last mouse position at the one stored by the accepted
    // BeginContextMenu above.
    EXPECT_EQ(graph->GetLastMouse(), wxPoint(r.x, r.y));
}

TEST_F(GraphViewerTest, CalibrationPointAtTheLeftEdgeIsPixelZero) {
    FillProfile(profile, StepIntensities());
    graph->SetProfile(&profile);
    Render();
    const PlotRect r = graph->GetPlotRect();
    ASSERT_TRUE(graph->BeginContextMenu(wxPoint(r.x, r.y + 20)));
    guitest::SendCommand(graph, ID_GRAPH_CALIBRATION_POINT_1);
    ASSERT_TRUE(graph->BeginContextMenu(wxPoint(r.x + r.width / 2, r.y + 20)));
    guitest::SendCommand(graph, ID_GRAPH_CALIBRATION_POINT_2);
    // The step profile's pixel axis spans 0 to 200, so the plot's left edge is column 0 and its
    // middle is column 100.
    const std::vector<std::pair<int, int>> expected = {{1, 0}, {2, 100}};
    EXPECT_EQ(host.pixels, expected);
}

// Wherever the mouse is, "Add as 1st calibration point" takes the column the readout shows.
TEST_F(GraphViewerTest, TheReadoutNamesThePickedColumn) {
    FillProfile(profile, StepIntensities());
    graph->SetProfile(&profile);
    Render();
    const PlotRect r = graph->GetPlotRect();
    int checked = 0;
    for (int x = r.x; x < r.x + r.width; ++x) {
        wxMouseEvent move(wxEVT_MOTION);
        move.SetPosition(wxPoint(x, r.y + r.height / 2));
        graph->GetEventHandler()->ProcessEvent(move);
        ASSERT_TRUE(graph->BeginContextMenu(wxPoint(x, r.y + r.height / 2)));
        guitest::SendCommand(graph, ID_GRAPH_CALIBRATION_POINT_1);
        ASSERT_FALSE(host.pixels.empty());
        EXPECT_EQ(graph->GetReadoutX(), wxString::Format("%05d px", host.pixels.back().second))
            << "mouse x " << x;
        ++checked;
    }
    // More than 200 checked columns means the plot is wider than the 201-sample curve, so several
    // screen columns fall on one sample.
    EXPECT_GT(checked, 200);
}

TEST_F(GraphViewerTest, WavelengthsPickedForTheDialogs) {
    FillProfile(profile, StepIntensities());
    Calibrate(10.0f);
    Render();
    const PlotRect r = graph->GetPlotRect();
    // One menu position serves all five commands: each command uses the position stored by the
    // last BeginContextMenu. The host calls come in the order the commands were sent.
    ASSERT_TRUE(graph->BeginContextMenu(wxPoint(r.x, r.y + 20)));
    for (int id : {ID_GRAPH_IR_START, ID_GRAPH_IR_STOP, ID_GRAPH_DOPPLER_SHIFTED,
                   ID_GRAPH_DOPPLER_REST, ID_GRAPH_MEASURE_FROM})
        guitest::SendCommand(graph, id);
    ASSERT_TRUE(graph->BeginContextMenu(wxPoint(r.x + r.width / 2, r.y + 20)));
    guitest::SendCommand(graph, ID_GRAPH_MEASURE_TO);
    ASSERT_EQ(host.calls.size(), 6u);
    // The plot's left edge in wavelength mode is the axis minimum, −250 A, and it is passed on as
    // is, not clamped to 0 A.
    EXPECT_EQ(host.calls[0], std::make_pair(std::string("irStart"), -250.0f));
    EXPECT_EQ(host.calls[1].first, "irStop");
    EXPECT_EQ(host.calls[2].first, "shifted");
    EXPECT_EQ(host.calls[3], std::make_pair(std::string("rest"), -250.0f));
    EXPECT_EQ(host.calls[4], std::make_pair(std::string("measureFrom"), -250.0f));
    EXPECT_EQ(host.calls[5].first, "measureTo");
    // The middle of the plot maps to about halfway between −250 and the axis maximum. The
    // tolerance of 10 A covers the width of one screen pixel.
    EXPECT_NEAR(host.calls[5].second, (-250.0f + graph->GetAxisScale(AXIS_WAVELENGTH).xMax) / 2,
                10.0f);
}

// A left limit becomes xMin, and the span shrinks to 2000 − left. SetProfile then restores the
// full axis, but the limit still hides the curve left of it until Reset range sets both limits to
// −1.
TEST_F(GraphViewerTest, DisplayLimitsCutTheCurveUntilReset) {
    FillProfile(profile, StepIntensities());
    Calibrate(10.0f); // 0 ... 2000 A over -250 ... 2000
    // The legend's colour square would count as calibrated colour in the left part, so the legend
    // is hidden.
    graph->ShowLegend(false); // its "Calibrated" square has the curve's colour
    Render();
    const PlotRect r = graph->GetPlotRect();
    const AxisScale full = graph->GetAxisScale(AXIS_WAVELENGTH);
    const int x800 = MapX(full, GraphView{}, r, 800.0f);
    ASSERT_TRUE(graph->BeginContextMenu(wxPoint(x800, r.y + 20)));
    guitest::SendCommand(graph, ID_GRAPH_DISPLAY_LEFT);
    const float left = graph->GetDisplayLeft();
    EXPECT_NEAR(left, 800.0f, 10.0f);
    EXPECT_EQ(graph->GetAxisScale(AXIS_WAVELENGTH).xMin, left);
    EXPECT_EQ(graph->GetAxisScale(AXIS_WAVELENGTH).xSpan, 2000.0f - left);

    // A new profile restores the full axis but keeps the limit: the curve left of it is gone.
    ASSERT_EQ(graph->SetProfile(&profile), 0);
    EXPECT_EQ(graph->GetAxisScale(AXIS_WAVELENGTH).xMin, -250.0f);
    const wxColour calibrated(0, 200, 0);
    // Both rectangles stay 10 pixels away from x800, so the column at the limit itself is never
    // tested.
    const wxRect leftPart(r.x, r.y, x800 - r.x - 10, r.height);
    const wxRect rightPart(x800 + 10, r.y, r.x + r.width - x800 - 10, r.height);
    wxImage image = Render();
    EXPECT_EQ(CountColour(image, leftPart, calibrated), 0);
    EXPECT_GT(CountColour(image, rightPart, calibrated), 0);

    guitest::SendCommand(graph, ID_GRAPH_RESET_RANGE);
    EXPECT_EQ(graph->GetDisplayLeft(), -1.0f);
    EXPECT_EQ(graph->GetDisplayRight(), -1.0f);
    image = Render();
    EXPECT_GT(CountColour(image, leftPart, calibrated), 0);

    // Right end: the axis stops at the picked wavelength.
    const int x1500 = MapX(graph->GetAxisScale(AXIS_WAVELENGTH), GraphView{}, r, 1500.0f);
    ASSERT_TRUE(graph->BeginContextMenu(wxPoint(x1500, r.y + 20)));
    guitest::SendCommand(graph, ID_GRAPH_DISPLAY_RIGHT);
    EXPECT_NEAR(graph->GetDisplayRight(), 1500.0f, 10.0f);
    EXPECT_EQ(graph->GetAxisScale(AXIS_WAVELENGTH).xMax, graph->GetDisplayRight());
    guitest::SendCommand(graph, ID_GRAPH_RESET_RANGE);
    EXPECT_EQ(graph->GetAxisScale(AXIS_WAVELENGTH).xMax, 2000.0f);
}

TEST_F(GraphViewerTest, WheelKeysDoubleClickAndPan) {
    FillProfile(profile, StepIntensities());
    graph->SetProfile(&profile);
    Render();
    // A rotation of 1 on a motion event is the lambda's signal for a drag with the left button
    // held. Wheel events carry a real rotation and a delta of 120.
    auto send = [&](wxEventType type, wxPoint pos, int rotation = 0) {
        wxMouseEvent e(type);
        e.SetPosition(pos);
        e.m_wheelRotation = rotation;
        e.m_wheelDelta = 120;
        e.m_leftDown = type == wxEVT_MOTION && rotation == 1;
        graph->GetEventHandler()->ProcessEvent(e);
    };
    send(wxEVT_LEFT_DOWN, wxPoint(300, 300));
    send(wxEVT_MOTION, wxPoint(320, 290), 1); // dragging with the left button
    // Dragging from (300,300) to (320,290) pans by the pointer's movement: +20 in x and −10 in y.
    EXPECT_EQ(graph->GetView().panX, 20);
    EXPECT_EQ(graph->GetView().panY, -10);
    send(wxEVT_LEFT_UP, wxPoint(320, 290));
    // Releasing the button clears the last mouse position to (−1,−1).
    EXPECT_EQ(graph->GetLastMouse(), wxPoint(-1, -1));

    // Each notch changes zoom by 0.1, and the lower end is 0.1. The 12 notches down reach it after
    // 9, and one notch up gives 0.2.
    for (int i = 0; i < 12; ++i)
        send(wxEVT_MOUSEWHEEL, wxPoint(300, 300), -120);
    EXPECT_FLOAT_EQ(graph->GetView().zoom, 0.1f);
    send(wxEVT_MOUSEWHEEL, wxPoint(300, 300), 120);
    EXPECT_FLOAT_EQ(graph->GetView().zoom, 0.2f);

    // A key event carries the pointer position: put the pointer there first.
    auto key = [&](int code, wxPoint pos) {
        // The key handler takes the pointer's position, not one from the event. The pointer is
        // moved there and the test waits until the graph sees it.
        graph->WarpPointer(pos.x, pos.y);
        ASSERT_TRUE(
            guitest::WaitFor([&] { return graph->ScreenToClient(wxGetMousePosition()) == pos; }));
        wxKeyEvent e(wxEVT_CHAR);
        e.SetEventObject(graph); // the position is taken relative to this window
        e.m_keyCode = code;
        graph->GetEventHandler()->ProcessEvent(e);
    };
    // '+' and '−' use the same 0.1 steps as the wheel. Three '−' presses from 0.3 stop at the 0.1
    // floor.
    key('+', wxPoint(0, 0));
    EXPECT_FLOAT_EQ(graph->GetView().zoom, 0.3f);
    key('-', wxPoint(0, 0));
    key('-', wxPoint(0, 0));
    key('-', wxPoint(0, 0));
    EXPECT_FLOAT_EQ(graph->GetView().zoom, 0.1f);

    const PlotRect r = graph->GetPlotRect();
    // 'L' moves the legend so that its offset from the plot's corner is the pointer's offset, here
    // (40, 30).
    key('L', wxPoint(r.x + 40, r.y + 30));
    EXPECT_EQ(graph->GetLegendOffset(), wxPoint(40, 30));
    key('l', wxPoint(r.x - 5, r.y + 30)); // outside the plot: stays
    EXPECT_EQ(graph->GetLegendOffset(), wxPoint(40, 30));
    graph->ShowLegend(false);
    key('L', wxPoint(r.x + 10, r.y + 10)); // hidden legend: nothing moves
    EXPECT_EQ(graph->GetLegendOffset(), wxPoint(40, 30));

    // A double click restores zoom 1 and clears both pans.
    send(wxEVT_LEFT_DCLICK, wxPoint(300, 300));
    EXPECT_EQ(graph->GetView().zoom, 1.0f);
    EXPECT_EQ(graph->GetView().panX, 0);
    EXPECT_EQ(graph->GetView().panY, 0);
}

// At the left edge the readout shows column 0. Halfway up an axis that tops out at 600 it shows
// 300.
TEST_F(GraphViewerTest, Readout) {
    FillProfile(profile, StepIntensities());
    graph->SetProfile(&profile);
    Render();
    const PlotRect r = graph->GetPlotRect();
    auto move = [&](wxPoint pos) {
        wxMouseEvent e(wxEVT_MOTION);
        e.SetPosition(pos);
        graph->GetEventHandler()->ProcessEvent(e);
    };
    move(wxPoint(r.x, r.y + r.height / 2));
    EXPECT_EQ(graph->GetReadoutX(), "00000 px");
    EXPECT_EQ(graph->GetReadoutY(), "00300");
    // The +1 moves the pointer one pixel into column 42's span, so the picked column is 42 and not
    // the one before it.
    const int x42 = MapX(graph->GetAxisScale(AXIS_PIXEL), GraphView{}, r, 42.0f) + 1;
    move(wxPoint(x42, r.y + r.height / 2));
    EXPECT_EQ(graph->GetReadoutX(), "00042 px");

    Calibrate(10.0f);
    Render();
    const PlotRect rw = graph->GetPlotRect();
    // Two pixels from the plot's left edge lie below 0 A, where there is no data, and the readout
    // keeps its last text.
    move(wxPoint(rw.x + 2, rw.y + 10)); // left of 0 A: nothing new
    EXPECT_EQ(graph->GetReadoutX(), "00042 px");
    const int x500 = MapX(graph->GetAxisScale(AXIS_WAVELENGTH), GraphView{}, rw, 500.0f) + 1;
    move(wxPoint(x500, rw.y + 10));
    // Only the leading digits and the " A" unit are checked, because the exact wavelength under a
    // pixel depends on the plot's width.
    EXPECT_EQ(graph->GetReadoutX().substr(0, 3), "005");
    EXPECT_EQ(graph->GetReadoutX().substr(5), " A");
}

TEST_F(GraphViewerTest, DerivedSeriesAndSwitches) {
    FillProfile(profile, StepIntensities());
    Calibrate(10.0f);
    Spectrum ir;
    // The name passed to Init is replaced: the stored series is called "IR curve". The y values
    // are multiplied by IRCurveScaleFactor, so 1.0 becomes 1000.
    ir.Init("x", 3);
    ir.AddPoint(100.0f, 0.5f);
    ir.AddPoint(200.0f, 1.0f);
    settings.IRCurveScaleFactor = 1000;
    graph->SetIRCurve(ir);
    const Spectrum* stored = graph->GetSeries(SLOT_IR_CURVE);
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored->name(), "IR curve");
    EXPECT_EQ(stored->count(), 2);
    EXPECT_EQ(stored->points()[1].y, 1000.0f);
    graph->SetCorrectedSpectrum(ir);
    EXPECT_STREQ(graph->GetSeries(SLOT_CORRECTED)->name(), "Corrected spectrum");
    // A slot number past the known slots gives null instead of a series.
    EXPECT_EQ(graph->GetSeries(5), nullptr);

    // Smoothing is accepted for the calibrated slot only; asking for the reference slot leaves
    // IsSmoothed false.
    graph->SmoothSeries(SLOT_REFERENCE); // not a smoothable slot
    EXPECT_FALSE(graph->IsSmoothed());
    graph->SmoothSeries(SLOT_CALIBRATED);
    EXPECT_TRUE(graph->IsSmoothed());
    // ClearDerivedSeries drops smoothing, the calibrated curve and the IR curve, but the raw
    // spectrum stays.
    graph->ClearDerivedSeries();
    EXPECT_FALSE(graph->IsSmoothed());
    EXPECT_FALSE(graph->HasCalibratedSpectrum());
    EXPECT_FALSE(graph->GetSeries(SLOT_IR_CURVE)->HasData());
    EXPECT_TRUE(graph->HasRawSpectrum());
}

TEST_F(GraphViewerTest, ReferenceOverlayScaledToTheCalibratedCurve) {
    FillProfile(profile, StepIntensities());
    Calibrate(10.0f); // 0 ... 2000 A, highest 600
    TempDir dir;
    const std::string path = (dir.path() / "ukx.dat").string();
    {
        std::ofstream out(path, std::ios::binary);
        // Three header lines, then "wavelength value" pairs with CRLF endings, from 100 to 1900 A
        // in steps of 10. The value is 2 below 1000 A and 4 from there on.
        out << "h\r\nh\r\nh\r\n";
        for (int w = 100; w <= 1900; w += 10)
            out << w << ".0 " << (w < 1000 ? 2.0 : 4.0) << "\r\n";
    }
    // The cutoffs keep 500, 510, … 1500 A, which is 101 points.
    settings.referenceSpectrumLowerCutoff = 500.0f;
    settings.referenceSpectrumUpperCutoff = 1500.0f;
    ASSERT_EQ(graph->LoadReferenceSpectrum(path), 0);
    const Spectrum* ref = graph->GetSeries(SLOT_REFERENCE);
    ASSERT_EQ(ref->count(), 101);
    EXPECT_EQ(ref->points()[0].x, 500.0f);
    // Both levels are multiplied by 150: 2 becomes 300, and the top value 4 becomes 600, the
    // calibrated curve's highest value.
    EXPECT_EQ(ref->points()[0].y, 300.0f);
    EXPECT_EQ(ref->points()[100].y, 600.0f);

    const wxImage image = Render();
    const PlotRect r = graph->GetPlotRect();
    EXPECT_GT(CountColour(image, wxRect(r.x, r.y, r.width, r.height), wxColour(0, 0, 200)), 100);

    // A missing file returns 1 and leaves the reference already loaded in place.
    EXPECT_EQ(graph->LoadReferenceSpectrum((dir.path() / "none.dat").string()), 1);
    EXPECT_EQ(graph->GetSeries(SLOT_REFERENCE)->count(), 101);
    graph->ClearReferenceSpectrum();
    EXPECT_FALSE(graph->GetSeries(SLOT_REFERENCE)->HasData());
}

} // namespace

namespace {

// A peak of `top` over a floor of a tenth of it, across `columns` columns.
std::vector<int> Peak(int columns, int top) {
    // The floor is top / 10 with integer division, so Peak(201, 1) has a floor of 0 and a single 1
    // at column 67.
    std::vector<int> v(static_cast<std::size_t>(columns), top / 10);
    v[static_cast<std::size_t>(columns / 3)] = top;
    return v;
}

// Tick labels across ranges, limits and zoom: whole, on multiples of the step, at their values.
TEST_F(GraphViewerTest, TickLabelsAreWholeRoundAndRight) {
    // Each case gives a profile, picture rows per column, and dispersion (0 keeps pixel mode). It
    // also gives left and right display limits picked from the menu (0 skips a limit) and wheel
    // notches to zoom in.
    const struct {
        const char* what;
        std::vector<int> intensities;
        int rows;
        float dispersion; // 0: pixel mode
        float left;       // display limits picked from the menu; 0 for none
        float right;
        int wheelNotches;
    } cases[] = {
        {"pixel axis", StepIntensities(), 1, 0, 0, 0, 0},
        {"wide pixel axis", Peak(2048, 700), 1, 0, 0, 0, 0},
        {"faint profile", Peak(201, 40), 1, 0, 0, 0, 0},
        {"peak of one", Peak(201, 1), 1, 0, 0, 0, 0},
        {"peak of a million", Peak(201, 765), 1308, 0, 0, 0, 0},
        {"calibrated from -250", Peak(1401, 700), 1, 5.0f, 0, 0, 0},
        {"left limit", Peak(1401, 700), 1, 5.0f, 3743, 0, 0},
        {"both limits", Peak(1401, 700), 1, 5.0f, 3743, 6811, 0},
        {"zoomed", Peak(2048, 700), 1, 0, 0, 0, 4},
        {"zoomed calibrated", Peak(2048, 700), 60, 5.0f, 0, 0, 7},
    };
    // Each case first clears the previous case's display limits and view, so cases do not affect
    // each other.
    for (const auto& c : cases) {
        graph->ResetWavelengthRange();
        wxMouseEvent reset(wxEVT_LEFT_DCLICK);
        graph->GetEventHandler()->ProcessEvent(reset);
        FillProfileRows(profile, c.intensities, c.rows);
        if (c.dispersion > 0)
            Calibrate(c.dispersion);
        else
            ASSERT_EQ(graph->SetProfile(&profile), 0);
        Render();
        // The left limit is applied before the right one. Each is picked at the limit's x in the
        // unzoomed view, as a user would right-click there.
        for (const auto& [limit, id] : {std::make_pair(c.left, int(ID_GRAPH_DISPLAY_LEFT)),
                                        std::make_pair(c.right, int(ID_GRAPH_DISPLAY_RIGHT))}) {
            if (limit <= 0)
                continue;
            const PlotRect r = graph->GetPlotRect();
            const int x = MapX(graph->GetAxisScale(AXIS_WAVELENGTH), GraphView{}, r, limit);
            ASSERT_TRUE(graph->BeginContextMenu(wxPoint(x, r.y + 20))) << c.what;
            guitest::SendCommand(graph, id);
        }
        // Zoom comes after the limits, so the zoomed cases start from the full axis.
        for (int i = 0; i < c.wheelNotches; ++i) {
            wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
            wheel.m_wheelRotation = 120;
            wheel.m_wheelDelta = 120;
            graph->GetEventHandler()->ProcessEvent(wheel);
        }
        const wxImage image = Render();
        guitest::ExpectWholeRoundLabels(*graph, image, settings, c.what);
        if (c.left > 0) {
            // The first x label is the first multiple of the step right of the limit.
            const auto& labels = graph->GetTickLabels();
            const auto first = std::find_if(labels.begin(), labels.end(),
                                            [](const GraphTickLabel& l) { return l.onXAxis; });
            ASSERT_NE(first, labels.end());
            // With a left limit of 3743 A, the first multiple of the step to its right is expected
            // to be 4000.
            EXPECT_EQ(first->text, "4000") << c.what;
        }
    }
}

// After a zoom in pixel mode, a calibration shows the whole calibrated curve, and a reset the
// whole raw curve again.
TEST_F(GraphViewerTest, ANewModeStartsFromTheWholeCurve) {
    // Zooms in and pans in pixel mode. Another SetProfile in the same mode keeps that view. Moving
    // into wavelength mode, or back out of it, resets the view to zoom 1 with no pan.
    FillProfile(profile, Peak(1401, 700));
    ASSERT_EQ(graph->SetProfile(&profile), 0);
    Render();
    for (int i = 0; i < 5; ++i) {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.m_wheelRotation = 120;
        graph->GetEventHandler()->ProcessEvent(wheel);
    }
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetPosition(wxPoint(300, 300));
    graph->GetEventHandler()->ProcessEvent(press);
    wxMouseEvent drag(wxEVT_MOTION);
    drag.SetPosition(wxPoint(200, 250));
    drag.m_leftDown = true;
    graph->GetEventHandler()->ProcessEvent(drag);
    ASSERT_NE(graph->GetView().panX, 0);
    ASSERT_GT(graph->GetView().zoom, 1.0f);
    // A new band position in the same mode keeps the view.
    ASSERT_EQ(graph->SetProfile(&profile), 0);
    EXPECT_GT(graph->GetView().zoom, 1.0f);

    Calibrate(5.0f);
    EXPECT_EQ(graph->GetView().zoom, 1.0f);
    EXPECT_EQ(graph->GetView().panX, 0);
    EXPECT_EQ(graph->GetView().panY, 0);
    const wxImage image = Render();
    const PlotRect r = graph->GetPlotRect();
    // The shown range must cover 0 to 7000 A, the whole calibrated curve. A view carried over from
    // the pixel zoom would show only part of it.
    const ShownRange shown = ShownXRange(graph->GetAxisScale(AXIS_WAVELENGTH), graph->GetView(), r);
    EXPECT_LE(shown.low, 0.0);
    EXPECT_GE(shown.high, 7000.0);
    // The calibrated curve reaches across the plot, from 0 A to its right edge.
    const wxColour calibrated(0, 200, 0);
    EXPECT_GT(CountColour(image, wxRect(r.x + r.width - 20, r.y, 20, r.height), calibrated), 0);
    EXPECT_GT(CountColour(image, wxRect(r.x + r.width / 20, r.y, 20, r.height), calibrated), 0);

    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = 120;
    graph->GetEventHandler()->ProcessEvent(wheel);
    // Dropping the calibration and calling SetProfile moves back to pixel mode, which again resets
    // the zoom taken in wavelength mode.
    profile.ResetCalibration();
    ASSERT_EQ(graph->SetProfile(&profile), 0);
    EXPECT_EQ(graph->GetView().zoom, 1.0f);
}

// The wheel magnifies about the pointer: the wavelength under it stays under it, step after
// step, so the region being studied stays in view; "+" and "-" keep the plot's centre.
TEST_F(GraphViewerTest, ZoomKeepsTheRegionUnderThePointer) {
    FillProfile(profile, Peak(1401, 700));
    Calibrate(5.0f);
    Render();
    const PlotRect r = graph->GetPlotRect();
    const AxisScale& s = graph->GetAxisScale(AXIS_WAVELENGTH);
    // The pointer sits at four fifths of the width, away from the centre, so zooming about the
    // centre would move the wavelength under it.
    const wxPoint pointer(r.x + r.width * 4 / 5, r.y + r.height / 3);
    const float x = UnmapX(s, graph->GetView(), r, pointer.x);
    for (int i = 0; i < 10; ++i) {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.SetPosition(pointer);
        wheel.m_wheelRotation = 120;
        wheel.m_wheelDelta = 120;
        graph->GetEventHandler()->ProcessEvent(wheel);
    }
    ASSERT_FLOAT_EQ(graph->GetView().zoom, 2.0f);
    // After ten notches (zoom 2.0), the wavelength first read under the pointer maps back to
    // within one pixel of it.
    EXPECT_NEAR(MapXExact(s, graph->GetView(), r, x), pointer.x, 1.0);
    const ShownRange shown = ShownXRange(s, graph->GetView(), r);
    EXPECT_LT(shown.low, x);
    EXPECT_GT(shown.high, x);

    const wxPoint centre(r.x + r.width / 2, r.y + r.height / 2);
    const float atCentre = UnmapX(s, graph->GetView(), r, centre.x);
    // The key event is sent without moving the pointer, because '+' zooms about the plot's centre.
    // The centre's wavelength stays within 1.1 pixels.
    wxKeyEvent plus(wxEVT_CHAR);
    plus.SetEventObject(graph);
    plus.m_keyCode = '+';
    graph->GetEventHandler()->ProcessEvent(plus);
    EXPECT_FLOAT_EQ(graph->GetView().zoom, 2.1f);
    EXPECT_NEAR(MapXExact(s, graph->GetView(), r, atCentre), centre.x, 1.1);
}

// Reset after a calibration, a zoom in pixel mode, then a new calibration: the calibrated curve
// is shown whole, not through the pixel zoom.
TEST_F(GraphViewerTest, ResetThenCalibrateShowsTheWholeCalibratedCurve) {
    FillProfile(profile, Peak(1401, 700));
    Calibrate(5.0f);
    // The main window's Reset: the profile drops its calibration, the graph its derived series.
    profile.ResetCalibration();
    graph->ClearDerivedSeries();
    graph->ResetWavelengthRange();
    Render();
    for (int i = 0; i < 5; ++i) {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.SetPosition(wxPoint(300, 300));
        wheel.m_wheelRotation = 120;
        graph->GetEventHandler()->ProcessEvent(wheel);
    }
    ASSERT_GT(graph->GetView().zoom, 1.0f);
    Calibrate(5.0f);
    // The new calibration starts from zoom 1 and no pan, and the whole curve appears at both ends
    // of the plot.
    EXPECT_EQ(graph->GetView().zoom, 1.0f);
    EXPECT_EQ(graph->GetView().panX, 0);
    const PlotRect r = graph->GetPlotRect();
    const wxImage image = Render();
    const wxColour calibrated(0, 200, 0);
    EXPECT_GT(CountColour(image, wxRect(r.x + r.width - 20, r.y, 20, r.height), calibrated), 0);
    EXPECT_GT(CountColour(image, wxRect(r.x + r.width / 20, r.y, 20, r.height), calibrated), 0);
}

// Zoomed in, a peak that rises above the top of the plot keeps both flanks.
TEST_F(GraphViewerTest, ZoomedPeakIsDrawnOnBothFlanks) {
    // Column 60 + i and column 140 − i both get 100 + 15i. The triangle rises from 100 to 700 at
    // column 100 (i = 40).
    std::vector<int> v(201, 100);
    for (int i = 0; i <= 40; ++i) // a wide triangle from column 60 to 140, tip 700 at 100
        v[static_cast<std::size_t>(60 + i)] = v[static_cast<std::size_t>(140 - i)] = 100 + 15 * i;
    FillProfile(profile, v);
    ASSERT_EQ(graph->SetProfile(&profile), 0);
    Render();
    const PlotRect plot = graph->GetPlotRect();
    // Zooming about the plot's bottom-left corner keeps value 0 at the bottom. The five notches to
    // 1.5 push the 700 tip above the top row.
    for (int i = 0; i < 5; ++i) { // zoom 1.5 about the plot's bottom-left corner (value 0)
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.SetPosition(wxPoint(plot.x, plot.y + plot.height));
        wheel.m_wheelRotation = 120;
        graph->GetEventHandler()->ProcessEvent(wheel);
    }
    const wxImage image = Render();
    const PlotRect r = graph->GetPlotRect();
    const AxisScale& s = graph->GetAxisScale(AXIS_PIXEL);
    const GraphView view = graph->GetView();
    ASSERT_LT(MapY(s, view, r, 700.0f), r.y); // the tip is above the plot
    // Both flanks cross the row just below the top, left and right of the tip (anti-aliased:
    // reddish rather than the exact curve colour).
    const int tip = MapX(s, view, r, 100.0f);
    int left = 0;
    int right = 0;
    // Two rows below the plot's top, pixels with red more than 60 above green count as curve,
    // whatever their blending. They are counted separately on each side of the tip's column.
    for (int x = r.x; x < r.x + r.width; ++x)
        if (image.GetRed(x, r.y + 2) > image.GetGreen(x, r.y + 2) + 60)
            (x < tip ? left : right) += 1;
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
}

// GTK shows the menu's labels as they are, with no accelerator beside them.
TEST_F(GraphViewerTest, MenuLabelsWithoutAccelerators) {
    FillProfile(profile, StepIntensities());
    graph->SetProfile(&profile);
    Render();
    // Pixel mode, then calibrated mode with the IR dialog open, covers both menu layouts.
    for (bool calibrated : {false, true}) {
        if (calibrated)
            Calibrate(10.0f);
        host.irOpen = calibrated;
        std::unique_ptr<wxMenu> menu = graph->BuildContextMenu();
        // Every non-separator item from ContextMenuItems must be in the built menu under its id.
        // The text shown by GTK must equal the plain label, with nothing added.
        for (const GraphMenuItem& expected : graph->ContextMenuItems()) {
            if (expected.id == ID_GRAPH_SEPARATOR)
                continue;
            wxMenuItem* item = menu->FindItem(expected.id);
            ASSERT_NE(item, nullptr) << expected.label;
            EXPECT_EQ(guitest::GtkMenuItemText(item), expected.label);
        }
    }
}

} // namespace
