// The polynomial calibration dialog on its own, driven by real keys and clicks: what is typed
// into a cell arrives whole.
#include "gui/GuiTest.h"

#include "core/settings/AppSettings.h"
#include "dialogs/NonLinearCalibrationDialog.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <string>
#include <vector>

namespace {

class NoHost : public NonLinearCalibrationHost {
public:
    void ApplyPolynomialCalibration(const std::vector<double>& coefficients) override {
        applied = coefficients;
    }
    void ResetCalibration() override {}
    std::vector<double> applied;
};

class PolynomialDialogTest : public ::testing::Test {
protected:
    // The dialog over a main window whose graph fills all but a 300-pixel left column.
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(40, 30), wxSize(1000, 640));
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(300, 600)), 0, wxEXPAND);
        graph = new wxPanel(frame, wxID_ANY);
        row->Add(graph, 1, wxEXPAND);
        frame->SetSizer(row);
        frame->Show();
        ASSERT_TRUE(guitest::WaitFor([&] { return frame->IsShownOnScreen(); }));
        frame->Layout();
        dialog = new NonLinearCalibrationDialog(frame, &host, &settings,
                                                {"0 - Zero order", "4861.33 - H beta"}, 8);
        closed = dialog;
        dialog->Show();
        ASSERT_TRUE(guitest::WaitFor([&] { return dialog->IsShownOnScreen(); }));
        dialog->Raise();
        guitest::Pump();
    }
    void TearDown() override {
        frame->Destroy(); // the dialog with it, unless it closed itself
        guitest::Pump(std::chrono::milliseconds(10));
    }

    static void Click(wxButton* button) {
        guitest::SendCommand(button, button->GetId(), wxEVT_BUTTON);
    }

    std::string Cell(int row, int column) const {
        return dialog->GetGrid()->GetCellValue(row, column).utf8_string();
    }

    // A real click in the middle of a cell.
    void ClickCell(int row, int column) {
        wxGrid* grid = dialog->GetGrid();
        const wxRect cell = grid->CellToRect(row, column);
        const wxPoint middle = grid->GetGridWindow()->ClientToScreen(
            grid->CalcScrolledPosition(cell.GetPosition()) + cell.GetSize() / 2);
        wxUIActionSimulator mouse;
        mouse.MouseMove(middle);
        mouse.MouseClick();
        ASSERT_TRUE(guitest::WaitFor(
            [&] { return grid->GetGridCursorRow() == row && grid->GetGridCursorCol() == column; }));
    }

    NoHost host;
    AppSettings settings;
    wxFrame* frame = nullptr;
    wxPanel* graph = nullptr;
    NonLinearCalibrationDialog* dialog = nullptr;
    wxWeakRef<NonLinearCalibrationDialog> closed;
};

// A Wavelength cell holding text and an empty one: the first key typed starts the edit and is
// kept, the rest follows, Enter stores the whole text.
TEST_F(PolynomialDialogTest, TextTypedIntoAWavelengthCellArrivesWhole) {
    using Column = NonLinearCalibrationDialog::Column;
    ASSERT_EQ(Cell(0, Column::COL_WAVELENGTH), "0 - Zero order");
    for (const int row : {0, 1}) {
        ClickCell(row, Column::COL_WAVELENGTH);
        wxUIActionSimulator keys;
        keys.Text("4861");
        keys.Char(WXK_RETURN);
        EXPECT_TRUE(guitest::WaitFor([&] {
            return !dialog->GetGrid()->IsCellEditControlEnabled() &&
                   Cell(row, Column::COL_WAVELENGTH) == "4861";
        })) << "row "
            << row << ": " << Cell(row, Column::COL_WAVELENGTH);
    }
}

// Every order reads whole in its box; a fit shows its RMS; the dialog opens clear of the graph
// and its Close button closes it.
TEST_F(PolynomialDialogTest, OrderBoxRmsPlacementAndClose) {
    wxComboBox* order = dialog->GetOrderChoice();
    for (const char* text : {"First order", "Second order", "Third order", "Fourth order"})
        EXPECT_GE(order->GetClientSize().x, order->GetTextExtent(text).x + 20) << text;

    // Beside a region that leaves room on the display (on a small screen the whole graph may
    // leave none, and the dialog then stays where it is).
    const wxRect region(500, 80, 700, 500);
    dialog->KeepClearOf(region);
    EXPECT_TRUE(guitest::WaitFor([&] { return !dialog->GetScreenRect().Intersects(region); }))
        << "dialog "
        << dialog->GetScreenRect().x << "," << dialog->GetScreenRect().y << " "
        << dialog->GetSize().x << "x" << dialog->GetSize().y;

    using Column = NonLinearCalibrationDialog::Column;
    EXPECT_EQ(dialog->GetRmsText(), "");
    dialog->GetGrid()->SetCellValue(0, Column::COL_PIXEL, "50");
    dialog->GetGrid()->SetCellValue(1, Column::COL_PIXEL, "550");
    dialog->GetGrid()->SetCellValue(1, Column::COL_WAVELENGTH, "5000");
    dialog->GetGrid()->SetCellValue(2, Column::COL_PIXEL, "1050");
    dialog->GetGrid()->SetCellValue(2, Column::COL_WAVELENGTH, "10020");
    Click(dialog->GetFitButton());
    EXPECT_EQ(dialog->GetCoefficientText()->GetValue(), "-504.333333 10.020000 ");
    EXPECT_EQ(dialog->GetRmsText(), "RMS residual: 4.714 A");
    const wxStaticText* rms = nullptr;
    for (wxWindow* child : dialog->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child);
            text && text->GetLabel() == "RMS residual: 4.714 A")
            rms = text;
    ASSERT_NE(rms, nullptr);
    EXPECT_TRUE(rms->IsShownOnScreen());
    EXPECT_GE(rms->GetSize().x, rms->GetTextExtent(rms->GetLabel()).x) << "not cut";

    EXPECT_EQ(dialog->GetCloseButton()->GetLabel(), "Close");
    Click(dialog->GetCloseButton());
    EXPECT_TRUE(guitest::WaitFor([&] { return closed.get() == nullptr; }));
}

} // namespace
