// The analysis tools from the main window: the polynomial calibration dialog (Shift with
// "Calibrate", fed from the graph's menu), the Doppler shift calculator and the stellar
// properties calculator.
#include "gui/AppFixture.h"
#include "gui/Expectations.h"

#include "core/base/FixedText.h"
#include "core/calibration/SampleProfile.h"
#include "core/graph/GraphMenu.h"
#include "dialogs/DopplerShiftDialog.h"
#include "dialogs/NonLinearCalibrationDialog.h"
#include "dialogs/StellarPropertiesDialog.h"
#include "views/GraphViewer.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/hyperlink.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A gear catalog with a single optics entry, enough for the main window to start.
const char* const kGear = "<gear><optics><optics name=\"SA100\"/></optics></gear>";
// Three hydrogen lines, of which only H alpha and H beta carry calibrate="true".
const char* const kWavelengths = "<wavelengths><group name=\"Hydrogen\">"
                                 "<line name=\"H alpha\" value=\"6562.8\" calibrate=\"true\"/>"
                                 "<line name=\"H beta\" value=\"4861.3\" calibrate=\"true\"/>"
                                 "<line name=\"H gamma\" value=\"4340.5\"/>"
                                 "</group></wavelengths>";
// K0iii has no Temp attribute, which gives StellarPropertiesForACatalogType its not-found case.
// The temperatures are written with a thousands comma, yet the dialog shows "10000" for A0v.
const char* const kSpectralTypes = "<types><type class=\"A0v\" Lum=\"100\" Temp=\"10,000\"/>"
                                   "<type class=\"G2v\" Lum=\"1\" Temp=\"5,800\"/>"
                                   "<type class=\"K0iii\" Lum=\"60\"/></types>";

// Builds the graph's context menu afresh and reads every item's label, with "-" for a separator,
// so a test can compare the whole menu as one list.
std::vector<std::string> Labels(const GraphViewer* graph) {
    std::vector<std::string> out;
    const std::unique_ptr<wxMenu> menu = graph->BuildContextMenu();
    for (const wxMenuItem* item : menu->GetMenuItems())
        out.push_back(item->IsSeparator() ? "-" : item->GetItemLabelText().utf8_string());
    return out;
}

// Each test gets a scratch installation with small catalogs; Start adds a known profile to the
// main window.
class AnalysisTools : public MainFrameFixture {
protected:
    // The resources are written here, before any test calls Start or StartWindow, so they exist
    // when the session starts; SampleTools replaces this SetUp with its own.
    void SetUp() override {
        install.WriteButtonPictures();
        install.WriteResource("Gear.xml", kGear);
        install.WriteResource("Wavelengths.xml", kWavelengths);
        install.WriteResource("SpectralTypes.xml", kSpectralTypes);
    }

    // The window with the profile of an 800 x 20 grey picture (800 samples).
    void Start() {
        StartWindow();
        // 800 x 20 pixels of three bytes each, all set to 100, which makes a flat grey RGB
        // picture.
        std::vector<unsigned char> rgb(800 * 20 * 3, 100);
        // Extract returns 0 on success; a non-zero result stops the test here, before the window
        // is told about a profile.
        ASSERT_EQ(session->GetProfile().Extract(rgb.data(), 800, 20, 5, 15, false), 0);
        // Only after this call does the window show the new profile on its graph.
        frame->ProfileChanged();
    }

    // The open windows of one kind that are not on their way out.
    template <class T> std::vector<T*> Open() const {
        std::vector<T*> found;
        for (wxWindow* child : frame->GetChildren()) {
            // A closed or destroyed window stays among the frame's children until it is deleted,
            // so it is skipped here; tests wait for the list to empty after a close.
            if (auto* w = dynamic_cast<T*>(child); w && !w->IsBeingDeleted())
                found.push_back(w);
        }
        return found;
    }

    static void Click(wxButton* button) {
        guitest::SendCommand(button, button->GetId(), wxEVT_BUTTON);
    }

    // The Shift query answers true for this one click only and is set back to false, so later
    // clicks in the test are plain. The result is nullptr unless exactly one dialog is open, so a
    // duplicate fails the callers' ASSERT_NE.
    NonLinearCalibrationDialog* ShiftCalibrate() {
        frame->SetShiftQuery([] { return true; });
        Click(frame->GetCalibrateButton());
        frame->SetShiftQuery([] { return false; });
        const auto open = Open<NonLinearCalibrationDialog>();
        return open.size() == 1 ? open[0] : nullptr;
    }

    // Writes straight into the grid by the dialog's column constants, bypassing the graph.
    static void SetRow(NonLinearCalibrationDialog* d, int row, const char* pixel,
                       const char* wavelength) {
        d->GetGrid()->SetCellValue(row, NonLinearCalibrationDialog::COL_PIXEL, pixel);
        d->GetGrid()->SetCellValue(row, NonLinearCalibrationDialog::COL_WAVELENGTH, wavelength);
    }
    static std::string Cell(NonLinearCalibrationDialog* d, int row, int column) {
        return d->GetGrid()->GetCellValue(row, column).utf8_string();
    }

    // A right click on the graph at x pixels into the plot, then a menu command.
    void PickOnGraph(int x, int command) {
        // Rendering first gives the plot rectangle its laid-out size; before that, the offsets
        // below would have nothing to be measured from.
        GraphViewer* graph = frame->GetGraph();
        guitest::RenderView(*graph);
        const PlotRect& r = graph->GetPlotRect();
        // Clicks at the vertical middle of the plot; BeginContextMenu must accept the point before
        // the menu command is sent as if it had been chosen.
        ASSERT_TRUE(graph->BeginContextMenu(wxPoint(r.x + x, r.y + r.height / 2)));
        guitest::SendCommand(graph, command);
    }
    // The pixel or wavelength the graph maps x pixels into the plot to (zoom 1, no pan).
    double GraphValueAt(int x, int mode) const {
        const GraphViewer* graph = frame->GetGraph();
        const AxisScale& s = graph->GetAxisScale(mode);
        const PlotRect& r = graph->GetPlotRect();
        return static_cast<double>(x) * s.xSpan / r.width + s.xMin;
    }

    // Shorthand for the session's profile, which Start filled and the calibration changes.
    const SampleProfile& Profile() const { return session->GetProfile(); }
};

// ---- Polynomial calibration --------------------------------------------------------------

TEST_F(AnalysisTools, ShiftCalibrateOpensOneDialogAndTheGraphFeedsIt) {
    Start();
    NonLinearCalibrationDialog* dialog = ShiftCalibrate();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(frame->IsPolynomialCalibrationOpen());
    EXPECT_FALSE(Profile().IsCalibrated());
    EXPECT_EQ(dialog->GetTitle(), "Non-linear calibration");
    wxGrid* grid = dialog->GetGrid();
    // The grid has five rows and four columns; column 0 is the tick, and every row starts ticked.
    ASSERT_EQ(grid->GetNumberRows(), 5);
    ASSERT_EQ(grid->GetNumberCols(), 4);
    EXPECT_EQ(grid->GetColLabelValue(1), "Pixel");
    EXPECT_EQ(grid->GetColLabelValue(2), "Wavelength");
    EXPECT_EQ(grid->GetColLabelValue(3), "Residual");
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(Cell(dialog, r, 0), "1");
    // Row 0's wavelength is preset to the zero order; the fitting tests read its leading number as
    // wavelength 0.
    EXPECT_EQ(Cell(dialog, 0, 2), "0 - Zero order");
    EXPECT_EQ(Cell(dialog, 1, 2), "");
    // The choice holds four orders and starts at the first, so selection index n is order n + 1.
    EXPECT_EQ(dialog->GetOrderChoice()->GetValue(), "First order");
    EXPECT_EQ(dialog->GetOrderChoice()->GetCount(), 4u);
    EXPECT_EQ(dialog->GetCoefficientText()->GetValue(), "");

    // A second Shift+Calibrate raises the same dialog.
    EXPECT_EQ(ShiftCalibrate(), dialog);

    // The graph offers one item and its pixels go to the first empty Pixel cell, not to the
    // main window's boxes.
    EXPECT_EQ(Labels(frame->GetGraph()),
              (std::vector<std::string>{"Add a calibration point",
                                        "Add a calibration point at the line centre"}));
    // The pick at x = 0 fills row 0's Pixel with "0", and the next pick goes to row 1, the first
    // empty Pixel cell.
    PickOnGraph(0, ID_GRAPH_CALIBRATION_POINT_1);
    PickOnGraph(100, ID_GRAPH_CALIBRATION_POINT_1);
    // The nearest column, as the graph's readout shows it.
    const int picked = static_cast<int>(std::lround(GraphValueAt(100, AXIS_PIXEL)));
    EXPECT_EQ(Cell(dialog, 0, 1), "0");
    EXPECT_EQ(Cell(dialog, 1, 1), std::to_string(picked));
    // While the dialog is open, the main window's pixel box stays empty.
    EXPECT_EQ(frame->GetPixelBox(1)->GetValue(), "");

    // An unticked row is ticked again by a pixel sent to its selected Pixel cell.
    wxGridEvent click(grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, grid, 3, 0);
    grid->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(Cell(dialog, 3, 0), "0");
    // With the cursor on row 3's Pixel cell, the value lands there and the row is ticked again.
    grid->SetGridCursor(3, 1);
    dialog->InsertPixel(333);
    EXPECT_EQ(Cell(dialog, 3, 1), "333");
    EXPECT_EQ(Cell(dialog, 3, 0), "1");
    // The cursor sits on a Wavelength cell, not a Pixel cell, so the value goes to the first empty
    // Pixel cell, which is row 2.
    grid->SetGridCursor(0, 2);
    dialog->InsertPixel(444);
    EXPECT_EQ(Cell(dialog, 2, 1), "444");
    // 555 fills row 4, the last empty one; with all five filled, 666 has nowhere to go and a modal
    // message is expected instead.
    dialog->InsertPixel(555);
    EXPECT_EQ(Cell(dialog, 4, 1), "555");
    wxTEST_DIALOG(dialog->InsertPixel(666),
                  ExpectMessage("Please select a cell in which to insert this pixel value."));

    // Closing forgets it: the graph's pixels go to the main window again.
    dialog->Close();
    ASSERT_TRUE(guitest::WaitFor([&] { return !frame->IsPolynomialCalibrationOpen(); }));
    // With no dialog open, the menu offers the two-point items of the main window.
    EXPECT_EQ(
        Labels(frame->GetGraph()),
        (std::vector<std::string>{"Add as 1st calibration point", "Add as 2nd calibration point",
                                  "Add as 1st calibration point at the line centre",
                                  "Add as 2nd calibration point at the line centre"}));
    // The same pick now fills pixel box 1, and the dialog window itself eventually leaves the
    // children list.
    PickOnGraph(100, ID_GRAPH_CALIBRATION_POINT_1);
    EXPECT_EQ(frame->GetPixelBox(1)->GetValue(), std::to_string(picked));
    ASSERT_TRUE(guitest::WaitFor([&] { return Open<NonLinearCalibrationDialog>().empty(); }));
}

TEST_F(AnalysisTools, FitThenCalibrateShowsTheCalibratedCurve) {
    Start();
    NonLinearCalibrationDialog* dialog = ShiftCalibrate();
    ASSERT_NE(dialog, nullptr);
    // Worked numbers: 4000 + 2·100 + 0.001·100² = 4210, 4000 + 400 + 40 = 4440, and 4000 + 600 +
    // 90 = 4690. The second order (selection 1) therefore fits exactly, and every residual is
    // zero.
    SetRow(dialog, 0, "100", "4210");
    SetRow(dialog, 1, "200", "4440");
    SetRow(dialog, 2, "300", "4690");
    dialog->GetOrderChoice()->SetSelection(1);
    Click(dialog->GetFitButton());
    EXPECT_EQ(dialog->GetCoefficientText()->GetValue(), "4000.000000 2.000000 0.001000 ");
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(Cell(dialog, r, 3), "0.000000");
    // Row 3 has no pair, so it gets no residual.
    EXPECT_EQ(Cell(dialog, 3, 3), "");

    // Too few pairs for the fourth order: refused, the last fit stays shown and usable.
    dialog->GetOrderChoice()->SetSelection(3);
    wxTEST_DIALOG(Click(dialog->GetFitButton()),
                  ExpectMessage("You haven't defined enough points for this Order!"));
    EXPECT_EQ(dialog->GetCoefficientText()->GetValue(), "4000.000000 2.000000 0.001000 ");
    EXPECT_EQ(dialog->GetFitOrder(), 2);

    // Calibrate applies the last good fit: sample 150 gets 4000 + 300 + 0.001·22500 = 4322.5.
    Click(dialog->GetCalibrateButton());
    ASSERT_TRUE(Profile().IsCalibrated());
    EXPECT_FLOAT_EQ(Profile().Samples()[150].wavelength, 4322.5f);
    // The calibrated series holds one point per sample, 800 in all, and the graph switches to
    // wavelength mode.
    const Spectrum* calibrated = frame->GetGraph()->GetSeries(SLOT_CALIBRATED);
    ASSERT_NE(calibrated, nullptr);
    ASSERT_EQ(calibrated->count(), 800);
    EXPECT_TRUE(frame->GetGraph()->IsWavelengthMode());
    EXPECT_EQ(frame->GetDispersionBox()->GetValue(), "NL");
    // The settings keep the coefficients exactly as the fit printed them.
    EXPECT_EQ(FieldText(session->GetSettings().nonLinearCoefficients),
              "4000.000000 2.000000 0.001000 ");
    // After a polynomial calibration, every band button is disabled.
    for (wxButton* b : frame->GetBandButtons())
        EXPECT_FALSE(b->IsEnabled());

    // Reset keeps the pairs; Shift+Reset empties Pixel, Wavelength and Residual, not the ticks.
    Click(dialog->GetResetButton());
    EXPECT_FALSE(Profile().IsCalibrated());
    EXPECT_EQ(Cell(dialog, 1, 1), "200");
    dialog->SetShiftQuery([] { return true; });
    Click(dialog->GetResetButton());
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(Cell(dialog, r, 0), "1");
        for (int c = 1; c < 4; ++c)
            EXPECT_EQ(Cell(dialog, r, c), "") << r << "," << c;
    }
}

TEST_F(AnalysisTools, PolynomialRefusals) {
    Start();
    NonLinearCalibrationDialog* dialog = ShiftCalibrate();
    ASSERT_NE(dialog, nullptr);
    // Calibrate with no fit and no stored coefficients is refused, and the profile stays
    // uncalibrated.
    wxTEST_DIALOG(Click(dialog->GetCalibrateButton()),
                  ExpectMessage("You must do curve fitting first!"));
    EXPECT_FALSE(Profile().IsCalibrated());
    // Two rows at one pixel cannot define a line.
    SetRow(dialog, 0, "100", "0 - Zero order");
    SetRow(dialog, 1, "100", "5000");
    wxTEST_DIALOG(Click(dialog->GetFitButton()),
                  ExpectMessage("You need at least 2 points at different pixels for this Order!"));
    EXPECT_EQ(dialog->GetCoefficientText()->GetValue(), "");
    EXPECT_EQ(dialog->GetFitOrder(), 0);
    // An unticked row takes no part and gets no residual.
    SetRow(dialog, 1, "600", "5000");
    SetRow(dialog, 2, "350", "9999");
    dialog->GetGrid()->SetCellValue(2, 0, "0");
    Click(dialog->GetFitButton());
    EXPECT_EQ(dialog->GetCoefficientText()->GetValue(), "-1000.000000 10.000000 ");
    EXPECT_EQ(Cell(dialog, 2, 3), "");
}

TEST_F(AnalysisTools, StoredCoefficientsCalibrateWithoutFit) {
    // A Starlume.ini in the working folder makes the session keep its settings there; the three
    // stored numbers select "Second order".
    install.WriteSettings("[GENERAL]\r\nnonLinearCoefficients=4000 2 0.001\r\n");
    Start();
    NonLinearCalibrationDialog* dialog = ShiftCalibrate();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetOrderChoice()->GetValue(), "Second order");
    // The coefficients are shown exactly as stored, and Calibrate uses them with no fit, giving
    // the same 4322.5 at sample 150 as the fit test.
    EXPECT_EQ(dialog->GetCoefficientText()->GetValue(), "4000 2 0.001");
    Click(dialog->GetCalibrateButton());
    ASSERT_TRUE(Profile().IsCalibrated());
    EXPECT_FLOAT_EQ(Profile().Samples()[150].wavelength, 4322.5f);
    EXPECT_EQ(frame->GetDispersionBox()->GetValue(), "NL");
}

TEST_F(AnalysisTools, AFourthOrderFitSurvivesTheNextStart) {
    Start();
    NonLinearCalibrationDialog* dialog = ShiftCalibrate();
    ASSERT_NE(dialog, nullptr);
    // Five pairs fitted with the fourth order give exactly five coefficients, read back after
    // Calibrate.
    SetRow(dialog, 0, "120", "3830.4");
    SetRow(dialog, 1, "900", "5345.1");
    SetRow(dialog, 2, "1800", "7048.9");
    SetRow(dialog, 3, "2900", "9103.7");
    SetRow(dialog, 4, "3950", "11085.2");
    dialog->GetOrderChoice()->SetSelection(3);
    Click(dialog->GetFitButton());
    Click(dialog->GetCalibrateButton());
    const std::vector<double> fitted = dialog->GetCoefficients();
    ASSERT_EQ(fitted.size(), 5u);

    // Exit and start again: the stored text gives the same polynomial without a fit.
    CloseWindow();
    session.reset();
    Start();
    dialog = ShiftCalibrate();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetFitOrder(), 4);
    const std::vector<double> stored = dialog->GetCoefficients();
    ASSERT_EQ(stored.size(), 5u);
    // The polynomials are compared by their values at every pixel from 0 to 4000, as sums of
    // c_k·p^k, rather than by their coefficient lists.
    for (int p = 0; p <= 4000; ++p) {
        double a = 0, b = 0;
        for (int k = 0; k < 5; ++k) {
            a += fitted[k] * std::pow(p, k);
            b += stored[k] * std::pow(p, k);
        }
        ASSERT_NEAR(a, b, 1e-6) << "pixel " << p;
    }
}

// ---- Doppler shift -----------------------------------------------------------------------

TEST_F(AnalysisTools, DopplerDialogFillsFromTheGraphAndPlotsShifts) {
    Start();
    // Wavelength = 4000 + 4·pixel, which puts the graph in wavelength mode with a linear map.
    frame->ApplyPolynomialCalibration({4000.0, 4.0});
    guitest::SendCommand(frame, MainFrame::ID_DOPPLER);
    ASSERT_EQ(Open<DopplerShiftDialog>().size(), 1u);
    DopplerShiftDialog* dialog = Open<DopplerShiftDialog>()[0];
    EXPECT_TRUE(frame->IsDopplerDialogOpen());
    EXPECT_EQ(dialog->GetTitle(), "Calculate Doppler shift");
    // A second command raises the open dialog instead of adding one.
    guitest::SendCommand(frame, MainFrame::ID_DOPPLER); // raises the same one
    EXPECT_EQ(Open<DopplerShiftDialog>(), std::vector<DopplerShiftDialog*>{dialog});

    // While the dialog is open, its two items head the graph's menu.
    const std::vector<std::string> labels = Labels(frame->GetGraph());
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[0], "Set the shifted wavelength for Doppler shift calculation");
    EXPECT_EQ(labels[1], "Set the rest wavelength for Doppler shift calculation");

    // Picks go into the inputs with one decimal and recalculate.
    PickOnGraph(300, ID_GRAPH_DOPPLER_REST);
    const std::string rest = dialog->GetRestInput()->GetValue().utf8_string();
    ASSERT_EQ(rest.size() - rest.find('.'), 2u) << rest;
    EXPECT_NEAR(std::stod(rest), GraphValueAt(300, AXIS_WAVELENGTH), 0.05);
    // The plot's left edge maps to -250.0 here. A negative shifted wavelength leaves the results
    // blank.
    PickOnGraph(0, ID_GRAPH_DOPPLER_SHIFTED);
    EXPECT_EQ(dialog->GetShiftedInput()->GetValue(), "-250.0");
    EXPECT_EQ(dialog->GetResult(0)->GetValue(), ""); // a negative wavelength gives no result

    // Worked numbers: 6570 - 6563 = 7.0, and 7 / 6563 ≈ 0.00107, shown as 0.0011. That ratio times
    // 299792 (the speed of light in km/s) is about 320.
    dialog->GetShiftedInput()->SetValue("6570");
    dialog->GetRestInput()->SetValue("6563");
    EXPECT_EQ(dialog->GetResult(0)->GetValue(), "7.0");
    EXPECT_EQ(dialog->GetResult(1)->GetValue(), "0.0011");
    EXPECT_EQ(dialog->GetResult(2)->GetValue(), "320");
    EXPECT_EQ(dialog->GetResult(3)->GetValue(), "4 Mpc or 14 Mly");

    // "Add" wants a label; then the graph keeps the shift, and the link clears them all.
    wxTEST_DIALOG(Click(dialog->GetAddButton()),
                  ExpectMessage("Please provide a label for this shift."));
    EXPECT_TRUE(frame->GetGraph()->GetDopplerShifts().empty());
    dialog->GetLabelInput()->SetValue("H alpha");
    // Setting the label also runs the recalculation, and the results are unchanged.
    EXPECT_EQ(dialog->GetResult(2)->GetValue(), "320"); // the label recalculates the same
    // Two clicks with the same values store two entries, so duplicates are kept; rest and shifted
    // are held as floats.
    Click(dialog->GetAddButton());
    Click(dialog->GetAddButton());
    ASSERT_EQ(frame->GetGraph()->GetDopplerShifts().size(), 2u);
    EXPECT_EQ(frame->GetGraph()->GetDopplerShifts()[0].label, "H alpha");
    EXPECT_EQ(frame->GetGraph()->GetDopplerShifts()[0].rest, 6563.0f);
    EXPECT_EQ(frame->GetGraph()->GetDopplerShifts()[0].shifted, 6570.0f);
    // An empty rest input refuses Add, and the count stays at 2.
    dialog->GetRestInput()->SetValue("");
    wxTEST_DIALOG(Click(dialog->GetAddButton()),
                  ExpectMessage("You must specify a rest and shifted wavelength."));
    EXPECT_EQ(frame->GetGraph()->GetDopplerShifts().size(), 2u);
    // Processing the hyperlink event directly, as a click would send it, removes every stored
    // shift.
    wxHyperlinkEvent link(dialog->GetClearLink(), dialog->GetClearLink()->GetId(), "");
    dialog->GetClearLink()->GetEventHandler()->ProcessEvent(link);
    EXPECT_TRUE(frame->GetGraph()->GetDopplerShifts().empty());

    // "Ok" closes it: the menu items go, and picks are ignored.
    Click(dialog->GetOkButton());
    ASSERT_TRUE(guitest::WaitFor([&] { return !frame->IsDopplerDialogOpen(); }));
    EXPECT_EQ(Labels(frame->GetGraph()).front(), "-");
    frame->SetDopplerRestWavelength(5000.0f);
    ASSERT_TRUE(guitest::WaitFor([&] { return Open<DopplerShiftDialog>().empty(); }));
}

// ---- Stellar properties ------------------------------------------------------------------

TEST_F(AnalysisTools, StellarPropertiesForACatalogType) {
    // Only the window is started; this dialog needs no profile.
    StartWindow(); // no picture needed
    // Two commands open two dialogs; unlike the Doppler dialog, this one is not raised again.
    guitest::SendCommand(frame, MainFrame::ID_STELLAR_PROPERTIES);
    guitest::SendCommand(frame, MainFrame::ID_STELLAR_PROPERTIES);
    const auto open = Open<StellarPropertiesDialog>();
    ASSERT_EQ(open.size(), 2u); // several at once
    StellarPropertiesDialog* dialog = open[0];
    EXPECT_EQ(dialog->GetTitle(), "Stellar properties calculator");
    wxComboBox* types = dialog->GetTypeBox();
    // The box holds a blank entry plus the three catalog types, and it starts blank.
    ASSERT_EQ(types->GetCount(), 4u);
    EXPECT_EQ(types->GetString(0), "");
    EXPECT_EQ(types->GetString(1), "A0v");
    EXPECT_EQ(types->GetValue(), "");

    // Reads the five result fields, in index order, as plain strings.
    auto results = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < 5; ++i)
            out.push_back(dialog->GetResult(i)->GetValue().utf8_string());
        return out;
    };
    using Texts = std::vector<std::string>;
    // A pick from the list: the box reports the new text and then the selection.
    auto select = [&](int index) {
        // SetSelection raises no events, so the text and selection events a user's pick would send
        // are built and processed by hand, in that order.
        types->SetSelection(index);
        for (wxEventType type : {wxEVT_TEXT, wxEVT_COMBOBOX}) {
            wxCommandEvent event(type, types->GetId());
            event.SetEventObject(types);
            event.SetInt(index);
            types->GetEventHandler()->ProcessEvent(event);
        }
    };
    // A0v gives a temperature of 10000 and a luminosity of 100.000; the magnitude fields stay
    // empty until a magnitude is typed.
    select(1);
    EXPECT_EQ(results(), (Texts{"10000", "", "100.000", "", ""}));
    // Worked numbers with magnitude 5: 4.83 - 2.512·log10(100) = -0.194, shown as -0.19. Then
    // 10^((5 + 0.194 + 5) / 5) ≈ 109.35.
    dialog->GetMagnitudeInput()->SetValue("5");
    EXPECT_EQ(results(), (Texts{"10000", "-0.19", "100.000", "109.35", "3.36"}));

    // An entry without a temperature: the message inside the dialog (no box), luminosity
    // -1.000.
    const wxString notFound = "Cannot find the luminosity or temperature for this spectral type!";
    EXPECT_EQ(dialog->GetStatusText(), "");
    // K0iii lacks a temperature, so the message appears in the dialog's status line and the
    // luminosity reads -1.000.
    select(3);
    EXPECT_EQ(results(), (Texts{"", "", "-1.000", "", ""}));
    EXPECT_EQ(dialog->GetStatusText(), notFound);
    // The blank entry empties every result field.
    select(0);
    EXPECT_EQ(results(), (Texts{"", "", "", "", ""}));

    // A type typed key by key passes "G" and "G2", which are in no catalog entry: the dialog
    // says so in its own line (an unexpected modal box would fail the test) and the typing
    // goes on to G2v.
    dialog->Raise();
    types->SetFocus();
    ASSERT_TRUE(guitest::WaitFor([&] { return types->HasFocus() || wxWindow::FindFocus() != nullptr; }));
    // Real keystrokes are delivered asynchronously, so each expected text is awaited instead of
    // being read at once.
    wxUIActionSimulator keys;
    keys.Text("G2");
    ASSERT_TRUE(guitest::WaitFor([&] { return types->GetValue() == "G2"; })) << types->GetValue();
    EXPECT_EQ(dialog->GetStatusText(), notFound);
    keys.Char('v');
    ASSERT_TRUE(guitest::WaitFor([&] { return types->GetValue() == "G2v"; })) << types->GetValue();
    EXPECT_EQ(dialog->GetStatusText(), "");
    EXPECT_EQ(results()[0], "5800");

    // Ok closes only this dialog, and the second one stays open.
    Click(dialog->GetOkButton());
    ASSERT_TRUE(guitest::WaitFor([&] { return Open<StellarPropertiesDialog>().size() == 1; }));
}

// ---- The three tools on the bundled sample -----------------------------------------------

class SampleTools : public AnalysisTools {
protected:
    // Skips when the source tree has no sample. The scratch application folder links to the
    // shipped Resources, so every catalog here is the real one rather than the fixture's small
    // ones.
    void SetUp() override {
        const std::string source = STARLUME_SOURCE_DIR;
        const std::string sample = source + "/Resources/Samples/sample_a0v.png";
        if (!std::filesystem::exists(sample))
            GTEST_SKIP() << "no bundled sample";
        // A scratch application folder whose Resources are the shipped ones.
        const std::filesystem::path app = install.dir.path() / "installed";
        std::filesystem::create_directories(app);
        std::filesystem::create_directory_symlink(source + "/Resources", app / "Resources");
        session = std::make_unique<StarlumeSession>();
        // The session starts with an executable path inside the linked folder; StartWindow is not
        // used because it would point at the fixture's own application folder.
        ASSERT_TRUE(session->Start(install.WorkFolder(), (app / "starlume").string()));
        frame = new MainFrame(session.get());
        frame->Show();
        frame->OpenFile(sample);
        // Opening the file finishes later, so the test waits until the graph holds a raw spectrum.
        ASSERT_TRUE(guitest::WaitFor([&] { return frame->GetGraph()->HasRawSpectrum(); }));
    }
};

TEST_F(SampleTools, PolynomialDopplerAndStellarFromTheMenus) {
    // The sample's ground truth: zero order at column 150, 8 A per pixel; H-beta and H-alpha
    // fall at columns 757.66 and 970.35.
    NonLinearCalibrationDialog* dialog = ShiftCalibrate();
    ASSERT_NE(dialog, nullptr);
    // With the dialog open, each call fills the next empty Pixel cell, which here means rows 0, 1
    // and 2. Row 0 keeps its preset zero order.
    for (int column : {150, 758, 970})
        frame->SetCalibrationPixel(1, column); // as "Add a calibration point" does
    wxGrid* grid = dialog->GetGrid();
    EXPECT_EQ(Cell(dialog, 2, 1), "970");
    grid->SetCellValue(1, NonLinearCalibrationDialog::COL_WAVELENGTH, "4861.33 - H-beta");
    grid->SetCellValue(2, NonLinearCalibrationDialog::COL_WAVELENGTH, "6562.8 - H-alpha");
    // No order is chosen, so the dialog's starting first order is used.
    Click(dialog->GetFitButton()); // first order
    Click(dialog->GetCalibrateButton());
    ASSERT_TRUE(Profile().IsCalibrated());
    // The integer columns sit off the true centres: 970 is 0.35 px left of 970.35, giving 6562.8 -
    // 2.8; 758 is 0.34 px right of 757.66, giving 4861.3 + 2.72.
    EXPECT_NEAR(Profile().Samples()[970].wavelength, 6562.8 - 0.35 * 8, 4.0);
    EXPECT_NEAR(Profile().Samples()[758].wavelength, 4861.3 + 0.34 * 8, 4.0);
    EXPECT_NEAR(Profile().Samples()[150].wavelength, 0.0, 8.0);
    EXPECT_EQ(frame->GetDispersionBox()->GetValue(), "NL");

    guitest::SendCommand(frame, MainFrame::ID_DOPPLER);
    ASSERT_EQ(Open<DopplerShiftDialog>().size(), 1u);
    DopplerShiftDialog* doppler = Open<DopplerShiftDialog>()[0];
    // Worked numbers: 6570 - 6562.8 = 7.2, and 7.2 / 6562.8 times 299792 is about 329.
    frame->SetDopplerRestWavelength(6562.8f);
    frame->SetDopplerShiftedWavelength(6570.0f);
    EXPECT_EQ(doppler->GetRestInput()->GetValue(), "6562.8");
    EXPECT_EQ(doppler->GetResult(0)->GetValue(), "7.2");
    EXPECT_EQ(doppler->GetResult(2)->GetValue(), "329");
    doppler->GetLabelInput()->SetValue("Ha");
    Click(doppler->GetAddButton());
    EXPECT_EQ(frame->GetGraph()->GetDopplerShifts().size(), 1u);

    guitest::SendCommand(frame, MainFrame::ID_STELLAR_PROPERTIES);
    ASSERT_EQ(Open<StellarPropertiesDialog>().size(), 1u);
    StellarPropertiesDialog* stellar = Open<StellarPropertiesDialog>()[0];
    // These values come from the shipped spectral-type catalog, since this SetUp writes no test
    // catalog.
    stellar->GetTypeBox()->SetValue("A0v");
    stellar->GetMagnitudeInput()->SetValue("0.03");
    EXPECT_EQ(stellar->GetResult(0)->GetValue(), "9700");
    EXPECT_EQ(stellar->GetResult(2)->GetValue(), "38.400");
    EXPECT_EQ(stellar->GetResult(1)->GetValue(), "0.85"); // 4.83 - 2.512 log10(38.4)
}

} // namespace
