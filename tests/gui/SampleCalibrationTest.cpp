// End to end on the bundled FITS sample: open it as "starlume FILE" does, find the zero order and
// the Balmer lines in its profile, calibrate, and compare with the sample's ground truth.
#include "gui/AppFixture.h"
#include "gui/TickLabelChecks.h"

#include "core/calibration/LineCentre.h"
#include "core/calibration/SampleProfile.h"
#include "core/graph/GraphGeometry.h"
#include "core/graph/GraphMenu.h"
#include "core/spectrum/ReferenceSpectrum.h"
#include "views/ColourFromBytes.h"
#include "views/GraphViewer.h"
#include "views/ImageViewer.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/dcmemory.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/treelist.h>

#include "controls/wxDateEditCtrl.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

const std::string kSourceDir = STARLUME_SOURCE_DIR;
const std::string kSample = kSourceDir + "/Resources/Samples/sample_a0v.fits";
const std::string kSerSample = kSourceDir + "/Resources/Samples/sample_a0v.ser";

std::map<std::string, std::string> ReadTruth() {
    std::map<std::string, std::string> truth;
    std::ifstream in(kSourceDir + "/Resources/Samples/sample_a0v_truth.txt");
    for (std::string line; std::getline(in, line);) {
        const size_t eq = line.find('=');
        if (!line.empty() && line[0] != '#' && eq != std::string::npos)
            truth[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return truth;
}

// Column of the smallest band sum within `radius` columns of `around`: the core of an
// absorption line.
int DeepestColumnNear(const SampleProfile& profile, double around, int radius) {
    const int centre = static_cast<int>(std::lround(around));
    int best = centre;
    for (int c = centre - radius; c <= centre + radius; ++c)
        if (c >= 0 && c < profile.Count() &&
            profile.Samples()[c].intensity < profile.Samples()[best].intensity)
            best = c;
    return best;
}

int BrightestColumn(const SampleProfile& profile) {
    int best = 0;
    for (int c = 0; c < profile.Count(); ++c)
        if (profile.Samples()[c].intensity > profile.Samples()[best].intensity)
            best = c;
    return best;
}

class SampleCalibration : public MainFrameFixture {
protected:
    void SetUp() override {
        if (!std::ifstream(kSample))
            GTEST_SKIP() << "no bundled sample";
        truth = ReadTruth();
        session = std::make_unique<StarlumeSession>();
        // A scratch application folder (the temporary pictures go there) whose Resources are
        // the real ones.
        const std::filesystem::path app = install.dir.path() / "installed";
        std::filesystem::create_directories(app);
        std::filesystem::create_directory_symlink(kSourceDir + "/Resources", app / "Resources");
        ASSERT_TRUE(session->Start(install.WorkFolder(), (app / "starlume").string()));
        frame = new MainFrame(session.get());
        frame->Show();
        Open(kSample);
    }

    void Open(const std::string& path) {
        frame->OpenFile(path);
        ASSERT_TRUE(guitest::WaitFor([&] { return frame->GetGraph()->HasRawSpectrum(); }));
    }

    void Click(wxWindow* control) { guitest::SendCommand(control, control->GetId(), wxEVT_BUTTON); }
    wxButton* Band(const char* label) const {
        for (wxButton* b : frame->GetBandButtons())
            if (b->GetLabel() == label)
                return b;
        return nullptr;
    }

    // Right-click on the raw curve at `column` and "Add as 1st/2nd calibration point", as the
    // user does; returns the pixel the box received.
    int Pick(int which, int column) {
        GraphViewer* graph = frame->GetGraph();
        wxBitmap canvas(graph->GetClientSize());
        {
            wxMemoryDC dc(canvas);
            graph->Draw(dc); // lays out the plot rectangle
        }
        const PlotRect plot = graph->GetPlotRect();
        const int mx = MapX(graph->GetAxisScale(AXIS_PIXEL), graph->GetView(), plot,
                            static_cast<float>(column));
        EXPECT_TRUE(graph->BeginContextMenu(wxPoint(mx, plot.y + plot.height / 2)));
        wxCommandEvent pick(wxEVT_MENU, which == 1 ? ID_GRAPH_CALIBRATION_POINT_1
                                                   : ID_GRAPH_CALIBRATION_POINT_2);
        pick.SetEventObject(graph);
        graph->GetEventHandler()->ProcessEvent(pick);
        return std::stoi(frame->GetPixelBox(which)->GetValue().utf8_string());
    }
    // The same with "Add as 1st/2nd calibration point at the line centre"; returns the box's text.
    std::string PickCentre(int which, int column) {
        Pick(which, column); // lays out the plot and sets the menu's position
        wxCommandEvent pick(wxEVT_MENU, which == 1 ? ID_GRAPH_CALIBRATION_CENTRE_1
                                                   : ID_GRAPH_CALIBRATION_CENTRE_2);
        pick.SetEventObject(frame->GetGraph());
        frame->GetGraph()->GetEventHandler()->ProcessEvent(pick);
        return frame->GetPixelBox(which)->GetValue().utf8_string();
    }

    // Brightest row of the picture on show over the 20 columns from x.
    int StreakRow(int x) const {
        const wxImage& p = frame->GetImage()->GetPicture();
        int best = 0;
        long bestSum = -1;
        for (int y = 0; y < p.GetHeight(); ++y) {
            long sum = 0;
            for (int c = x; c < x + 20; ++c)
                sum += p.GetRed(c, y);
            if (sum > bestSum) {
                bestSum = sum;
                best = y;
            }
        }
        return best;
    }

    void Calibrate(int p1, const wxString& w1, int p2, const wxString& w2) {
        frame->GetPixelBox(1)->SetValue(wxString::Format("%d", p1));
        frame->GetPixelBox(2)->SetValue(wxString::Format("%d", p2));
        SelectAndCalibrate(w1, w2);
    }
    void SelectAndCalibrate(const wxString& w1, const wxString& w2) {
        for (int which : {1, 2}) {
            wxComboBox* box = frame->GetWavelengthBox(which);
            const int index = box->FindString(which == 1 ? w1 : w2);
            ASSERT_NE(index, wxNOT_FOUND) << (which == 1 ? w1 : w2);
            box->SetSelection(index);
        }
        guitest::SendCommand(frame->GetCalibrateButton(), frame->GetCalibrateButton()->GetId(),
                             wxEVT_BUTTON);
        ASSERT_TRUE(session->GetProfile().IsCalibrated());
    }

    std::map<std::string, std::string> truth;
};

TEST_F(SampleCalibration, DispersionRecoveredWithinOnePercent) {
    const SampleProfile& profile = session->GetProfile();
    ASSERT_EQ(profile.Count(), std::stoi(truth["width"]));
    const double dispersion = std::stod(truth["dispersion"]);

    const int zeroOrder = BrightestColumn(profile);
    EXPECT_NEAR(zeroOrder, std::stod(truth["zero_order_column"]), 2);
    const int hAlpha = DeepestColumnNear(profile, std::stod(truth["h_alpha_column"]), 15);
    const int hBeta = DeepestColumnNear(profile, std::stod(truth["h_beta_column"]), 15);

    // Zero order and H-alpha.
    Calibrate(zeroOrder, "0 - Zero order", hAlpha, "6562.8 - H-alpha");
    EXPECT_NEAR(profile.Dispersion(), dispersion, dispersion * 0.01);
    EXPECT_TRUE(frame->GetGraph()->IsWavelengthMode());
    EXPECT_FALSE(frame->GetBandButtons()[0]->IsEnabled());

    // H-beta and H-alpha, after a Reset.
    guitest::SendCommand(frame->GetResetButton(), frame->GetResetButton()->GetId(), wxEVT_BUTTON);
    EXPECT_FALSE(frame->GetGraph()->IsWavelengthMode());
    Calibrate(hBeta, "4861.33 - H-beta", hAlpha, "6562.8 - H-alpha");
    EXPECT_NEAR(profile.Dispersion(), dispersion, dispersion * 0.01);
    EXPECT_NEAR(session->GetSettings().dispersion, profile.Dispersion(), 1e-6);
    // The zero order lands near wavelength 0.
    EXPECT_NEAR(profile.Samples()[zeroOrder].wavelength, 0.0, 3 * dispersion);
}

// As a user does it: straighten the 0.25-degree streak with Ctrl+CCW (0.1 degree a click), see
// the band stay on it, pick H-beta and H-alpha on the graph, calibrate. The calibration passes
// through both picked columns (within 1 A) and recovers the dispersion.
TEST_F(SampleCalibration, StraightenedPickedAndCalibratedWithTheButtons) {
    ImageViewer* image = frame->GetImage();
    frame->SetControlQuery([] { return true; });
    Click(Band("CCW"));
    Click(Band("CCW"));
    EXPECT_DOUBLE_EQ(image->GetRotation(), 0.2);
    // The streak is level within a row from the zero order to the red end of its bright part,
    // and the band covers it all along.
    const int zeroOrderRow = StreakRow(142);
    const int redEndRow = StreakRow(1050);
    EXPECT_LE(std::abs(redEndRow - zeroOrderRow), 1);
    const SampleBand band = image->GetBand();
    for (const int row : {zeroOrderRow, StreakRow(650), redEndRow}) {
        EXPECT_GE(row, band.top + 1);
        EXPECT_LE(row, band.bottom - 1);
    }

    const SampleProfile& profile = session->GetProfile();
    // The turn moved the columns by a pixel or two; the lines are found near their truth.
    const int hBeta = DeepestColumnNear(profile, std::stod(truth["h_beta_column"]), 15);
    const int hAlpha = DeepestColumnNear(profile, std::stod(truth["h_alpha_column"]), 15);
    const int p1 = Pick(1, hBeta);
    const int p2 = Pick(2, hAlpha);
    // At zoom 1 a screen pixel of the plot spans about two columns.
    EXPECT_NEAR(p1, hBeta, 2);
    EXPECT_NEAR(p2, hAlpha, 2);
    SelectAndCalibrate("4861.33 - H-beta", "6562.8 - H-alpha");
    EXPECT_NEAR(profile.Samples()[p1].wavelength, 4861.33, 1.0);
    EXPECT_NEAR(profile.Samples()[p2].wavelength, 6562.8, 1.0);
    const double dispersion = std::stod(truth["dispersion"]);
    EXPECT_NEAR(profile.Dispersion(), dispersion, dispersion * 0.01);
}

// On the SER sample the calibration and the typed date hold through every frame.
TEST_F(SampleCalibration, SerFramesKeepTheDateAndTheCalibration) {
    if (!std::ifstream(kSerSample))
        GTEST_SKIP() << "no bundled SER sample";
    Open(kSerSample);
    const SampleProfile& profile = session->GetProfile();
    const int zeroOrder = BrightestColumn(profile);
    const int hAlpha = DeepestColumnNear(profile, std::stod(truth["h_alpha_column"]), 15);
    frame->GetDateBox()->SetValue("2024-06-07");
    Calibrate(zeroOrder, "0 - Zero order", hAlpha, "6562.8 - H-alpha");
    const float atHAlpha = profile.Samples()[hAlpha].wavelength;
    EXPECT_NEAR(atHAlpha, 6562.8, 1.0);
    while (frame->GetImage()->GetDisplayedFrame() < 4) {
        const int shown = frame->GetImage()->GetDisplayedFrame();
        Click(frame->GetNextButton());
        ASSERT_EQ(frame->GetImage()->GetDisplayedFrame(), shown + 1);
        EXPECT_TRUE(profile.IsCalibrated()) << shown + 1;
        EXPECT_EQ(profile.Samples()[hAlpha].wavelength, atHAlpha) << shown + 1;
        EXPECT_EQ(frame->GetDateBox()->GetValue(), "2024-06-07") << shown + 1;
        EXPECT_TRUE(frame->GetGraph()->IsWavelengthMode());
    }
}

// The sample's graph raw, calibrated (after a zoom in pixel mode), zoomed and limited: only
// whole, round labels at their values, and the whole calibrated curve right after Calibrate.
// STARLUME_SCREENSHOT_DIR, when set, receives the four pictures.
TEST_F(SampleCalibration, GraphReadableRawCalibratedZoomedLimited) {
    GraphViewer* graph = frame->GetGraph();
    const AppSettings& settings = session->GetSettings();
    const char* dir = std::getenv("STARLUME_SCREENSHOT_DIR");
    const auto look = [&](const char* name) {
        const wxImage image = guitest::RenderView(*graph);
        guitest::ExpectWholeRoundLabels(*graph, image, settings, name);
        if (dir != nullptr)
            image.SaveFile(wxString::Format("%s/sample-%s.png", dir, name), wxBITMAP_TYPE_PNG);
    };
    const auto wheel = [&](int notches) {
        for (int i = 0; i < notches; ++i) {
            wxMouseEvent e(wxEVT_MOUSEWHEEL);
            e.m_wheelRotation = 120;
            graph->GetEventHandler()->ProcessEvent(e);
        }
    };
    const auto pickLimit = [&](float wavelength, int id) {
        const PlotRect r = graph->GetPlotRect();
        const int x = MapX(graph->GetAxisScale(AXIS_WAVELENGTH), graph->GetView(), r, wavelength);
        ASSERT_TRUE(graph->BeginContextMenu(wxPoint(x, r.y + r.height / 2)));
        guitest::SendCommand(graph, id);
    };
    EXPECT_EQ(graph->GetHeaderTexts().title, "Spectrum");
    look("raw");

    wheel(3);
    const SampleProfile& profile = session->GetProfile();
    const int zeroOrder = BrightestColumn(profile);
    const int hAlpha = DeepestColumnNear(profile, std::stod(truth["h_alpha_column"]), 15);
    Calibrate(zeroOrder, "0 - Zero order", hAlpha, "6562.8 - H-alpha");
    look("calibrated");
    const ShownRange shown =
        ShownXRange(graph->GetAxisScale(AXIS_WAVELENGTH), graph->GetView(), graph->GetPlotRect());
    EXPECT_LE(shown.low, kWavelengthAxisStart + 0.01); // the full axis, from -250 A
    EXPECT_GE(shown.high, profile.Samples()[profile.Count() - 1].wavelength);

    wheel(4);
    look("zoomed");

    wxMouseEvent reset(wxEVT_LEFT_DCLICK);
    graph->GetEventHandler()->ProcessEvent(reset);
    pickLimit(3743.0f, ID_GRAPH_DISPLAY_LEFT);
    guitest::RenderView(*graph); // the axis now starts at the limit
    pickLimit(9000.0f, ID_GRAPH_DISPLAY_RIGHT);
    look("limited");
}

// The user's road after a calibration: tick the Balmer lines, overlay the A-class reference
// with its letter button, read the spectrum against both.
TEST_F(SampleCalibration, BalmerLinesAndTheAReferenceOnTheCalibratedSample) {
    const SampleProfile& profile = session->GetProfile();
    const int zeroOrder = BrightestColumn(profile);
    const int hAlpha = DeepestColumnNear(profile, std::stod(truth["h_alpha_column"]), 15);
    Calibrate(zeroOrder, "0 - Zero order", hAlpha, "6562.8 - H-alpha");
    GraphViewer* graph = frame->GetGraph();
    // The cut-offs of the settings file installed with the program (read at every load).
    session->GetSettings().referenceSpectrumLowerCutoff = 3500.0f;
    session->GetSettings().referenceSpectrumUpperCutoff = 10000.0f;

    wxTreeListCtrl* tree = frame->GetElementTree();
    const wxTreeListItem balmer = tree->GetFirstChild(tree->GetRootItem());
    ASSERT_EQ(tree->GetItemText(balmer), "Hydrogen Balmer");
    wxDataViewCheckIconText value(tree->GetItemText(balmer));
    value.SetCheckedState(wxCHK_CHECKED);
    wxVariant variant;
    variant << value;
    ASSERT_TRUE(
        tree->GetDataView()->GetModel()->ChangeValue(variant, wxDataViewItem(balmer.GetID()), 0));
    ASSERT_EQ(graph->GetElementLines().size(), 13u);
    EXPECT_EQ(graph->GetElementLines()[0].name, "H-alpha");
    EXPECT_FLOAT_EQ(graph->GetElementLines()[0].wavelength, 6562.8f);

    const wxColour reference = ColourFromBytes(session->GetSettings().referenceSpectrumColor);
    auto referencePixels = [&] {
        const wxImage image = guitest::RenderView(*graph);
        const PlotRect r = graph->GetPlotRect();
        int n = 0;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                n += image.GetRed(x, y) == reference.Red() &&
                             image.GetGreen(x, y) == reference.Green() &&
                             image.GetBlue(x, y) == reference.Blue()
                         ? 1
                         : 0;
        return n;
    };
    const int before = referencePixels();

    wxCheckBox* overlay = frame->GetOverlayCheckBox();
    overlay->SetValue(true);
    wxCommandEvent toggled(wxEVT_CHECKBOX, overlay->GetId());
    toggled.SetEventObject(overlay);
    toggled.SetInt(1);
    overlay->GetEventHandler()->ProcessEvent(toggled);
    for (wxButton* b : frame->GetTypeButtons())
        if (b->GetLabel() == "A")
            guitest::SendCommand(b, b->GetId(), wxEVT_BUTTON);
    EXPECT_EQ(frame->GetReferenceList()->GetStringSelection(), "A");

    const Spectrum* ref = graph->GetSeries(SLOT_REFERENCE);
    ASSERT_GT(ref->count(), 3000);
    float lo = 0.0f;
    float hi = 0.0f;
    ref->GetYRange(lo, hi);
    EXPECT_FLOAT_EQ(hi, ReferenceTargetLevel(*graph->GetSeries(SLOT_CALIBRATED)));
    ref->GetXRange(lo, hi);
    EXPECT_GE(lo, session->GetSettings().referenceSpectrumLowerCutoff);
    EXPECT_GT(referencePixels(), before + 300) << "the reference curve is drawn";
}

} // namespace

// Line centres picked on the graph: the boxes get the centres with two decimals, and a two-point
// calibration from H-beta and H-alpha places H-gamma and H-delta within an angstrom, where whole
// picked columns miss by several.
TEST_F(SampleCalibration, LineCentresPickedOnTheGraphCalibrate) {
    const SampleProfile& profile = session->GetProfile();
    const double hBetaTruth = std::stod(truth["h_beta_column"]);
    const double hAlphaTruth = std::stod(truth["h_alpha_column"]);
    // Clicked two columns beside each line.
    const std::string beta = PickCentre(1, static_cast<int>(hBetaTruth) + 2);
    const std::string alpha = PickCentre(2, static_cast<int>(hAlphaTruth) - 2);
    ASSERT_EQ(beta.size(), 6u) << beta; // "757.70"
    EXPECT_EQ(beta[3], '.');
    EXPECT_NEAR(std::stod(beta), hBetaTruth, 0.15);
    EXPECT_NEAR(std::stod(alpha), hAlphaTruth, 0.15);
    SelectAndCalibrate("4861.33 - H-beta", "6562.8 - H-alpha");
    std::vector<float> values;
    for (const ProfileSample& s : profile.Samples())
        values.push_back(s.value);
    const double zero = profile.ZeroOrderPixel();
    const double dispersion = profile.Dispersion();
    EXPECT_NEAR((std::stod(beta) - zero) * dispersion, 4861.33, 0.01);
    for (const double line : {4340.47, 4101.74}) {
        const LineCentre c =
            FindLineCentre(values, std::stod(truth["zero_order_column"]) + line / 8.0);
        ASSERT_TRUE(c.found);
        EXPECT_NEAR((c.column - zero) * dispersion, line, 1.0) << line;
    }

    // Away from any line the item gives the clicked column, as the plain item does.
    guitest::SendCommand(frame->GetResetButton(), frame->GetResetButton()->GetId(), wxEVT_BUTTON);
    const int plain = Pick(1, 1400);
    EXPECT_EQ(PickCentre(1, 1400), std::to_string(plain));
}
