#include "dialogs/NonLinearCalibrationDialog.h"
#include "dialogs/DialogLook.h"

#include "core/base/FixedText.h"
#include "core/calibration/AutoCalibrationGrid.h"
#include "core/calibration/PolynomialFit.h"
#include "core/catalogs/Catalogs.h"
#include "core/settings/AppSettings.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <array>

namespace {

using dialoglook::kDarkGrey;
using dialoglook::kFieldGreen;
using dialoglook::kWhite;
constexpr int kBorder = 5;
// The grid's columns in character widths, and the grid with its frame: narrow enough that the
// whole dialog fits over the main window's left column, beside the graph.
constexpr int kGridWidth = 25;

const char* const kOrders[] = {"First order", "Second order", "Third order", "Fourth order"};

wxString FromUtf8(const std::string& text) {
    return wxString::FromUTF8(text.c_str());
}

// The toolkit's choice editor drops the key that starts an edit (it only opens the box), so
// "4861" typed over a cell would enter "861". This one begins the edit with that key: the cell's
// text is replaced by it, as a text cell's is, and the rest of the typing follows it.
class TypedChoiceEditor : public wxGridCellChoiceEditor {
public:
    explicit TypedChoiceEditor(const wxArrayString& choices)
        : wxGridCellChoiceEditor(choices, true) {}
    TypedChoiceEditor(const TypedChoiceEditor&) = default;

    wxGridCellEditor* Clone() const override { return new TypedChoiceEditor(*this); }

    void StartingKey(wxKeyEvent& event) override {
        const wxChar typed = event.GetUnicodeKey();
        if (event.HasAnyModifiers() || typed == WXK_NONE || typed < WXK_SPACE) {
            event.Skip();
            return;
        }
        Combo()->SetValue(wxString(typed));
        Combo()->SetInsertionPointEnd();
    }
};

} // namespace

NonLinearCalibrationDialog::NonLinearCalibrationDialog(
    wxWindow* parent, NonLinearCalibrationHost* host, AppSettings* settings,
    const std::vector<std::string>& wavelengthEntries, int charUnit)
    : wxDialog(parent, wxID_ANY, "Non-linear calibration"), m_host(host), m_settings(settings),
      m_shiftDown([] { return wxGetKeyState(WXK_SHIFT); }) {
    SetBackgroundColour(kDarkGrey);
    SetForegroundColour(kWhite);

    BuildGrid(wavelengthEntries, charUnit);

    auto label = [this](const char* text) {
        auto* l = new wxStaticText(this, wxID_ANY, text);
        l->SetForegroundColour(kWhite);
        return l;
    };
    wxArrayString orders;
    for (const char* order : kOrders) {
        orders.Add(order);
    }
    // As wide as its longest order needs (a fixed width cut "Second order" to "Second ord").
    m_orderChoice = new wxComboBox(this, wxID_ANY, kOrders[0], wxDefaultPosition, wxDefaultSize,
                                   orders, wxCB_READONLY);
    m_orderChoice->SetSelection(0);
    // As wide as the grid above it.
    m_coefficientText =
        new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(10 * charUnit, -1));
    m_coefficientText->SetBackgroundColour(kFieldGreen);
    m_coefficientText->SetForegroundColour(kWhite);
    m_coefficientText->SetToolTip("The coefficents 0 1 2 3 4");
    m_fitButton = new wxButton(this, wxID_ANY, "Fit");
    m_calibrateButton = new wxButton(this, wxID_ANY, "Calibrate");
    m_resetButton = new wxButton(this, wxID_ANY, "Reset");
    m_closeButton = new wxButton(this, wxID_CLOSE, "Close");
    m_rmsText = new wxStaticText(this, wxID_ANY, wxEmptyString);
    m_rmsText->SetForegroundColour(kWhite);
    m_resetButton->SetToolTip("Clear the current calibration. If you press the SHIFT key, then "
                              "the pixel and wavelength values will also be cleared.");
    m_summary = label("");

    // One narrow column, so the dialog fits beside the graph (over the main window's left
    // column) even on a laptop screen: the graph is where the user right-clicks to add pixels.
    auto* layout = new wxBoxSizer(wxVERTICAL);
    const int row = wxLEFT | wxRIGHT | wxBOTTOM;
    layout->Add(m_grid, 0, wxALL, kBorder);
    auto* orderRow = new wxBoxSizer(wxHORIZONTAL);
    orderRow->Add(label("Order"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kBorder);
    orderRow->Add(m_orderChoice, 0, wxALIGN_CENTER_VERTICAL);
    layout->Add(orderRow, 0, row, kBorder);
    layout->Add(m_rmsText, 0, row | wxEXPAND, kBorder);
    layout->Add(label("Polynomial"), 0, wxLEFT | wxRIGHT, kBorder);
    layout->Add(m_coefficientText, 0, wxALL | wxEXPAND, kBorder);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_fitButton, 0, wxRIGHT, kBorder);
    buttons->Add(m_calibrateButton, 0, wxRIGHT, kBorder);
    buttons->Add(m_resetButton, 0);
    layout->Add(buttons, 0, row, kBorder);
    layout->Add(m_closeButton, 0, row | wxALIGN_RIGHT, kBorder);
    layout->Add(m_summary, 0, row | wxEXPAND, kBorder);
    SetSizerAndFit(layout);
    PlaceAtParentsCorner();

    ReadStoredCoefficients();

    m_fitButton->Bind(wxEVT_BUTTON, &NonLinearCalibrationDialog::OnFit, this);
    m_calibrateButton->Bind(wxEVT_BUTTON, &NonLinearCalibrationDialog::OnCalibrate, this);
    m_resetButton->Bind(wxEVT_BUTTON, &NonLinearCalibrationDialog::OnReset, this);
    m_closeButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
    m_grid->Bind(wxEVT_GRID_CELL_LEFT_CLICK, &NonLinearCalibrationDialog::OnCellLeftClick, this);
    Bind(wxEVT_CLOSE_WINDOW, &NonLinearCalibrationDialog::OnClose, this);
}

void NonLinearCalibrationDialog::BuildGrid(const std::vector<std::string>& wavelengthEntries,
                                           int charUnit) {
    m_grid = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxSize(kGridWidth * charUnit, 150));
    m_grid->CreateGrid(kCalibrationRows, 4);
    m_grid->SetRowLabelSize(0);
    const struct {
        const char* label;
        int width; // character widths
    } columns[] = {{"", 2}, {"Pixel", 5}, {"Wavelength", 11}, {"Residual", 6}};
    wxArrayString choices;
    for (const std::string& entry : wavelengthEntries) {
        choices.Add(FromUtf8(entry));
    }
    for (int c = 0; c < 4; ++c) {
        m_grid->SetColLabelValue(c, columns[c].label);
        m_grid->SetColSize(c, columns[c].width * charUnit);
        auto* attr = new wxGridCellAttr;
        attr->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
        if (c == COL_USE) {
            // Toggled by a click (OnCellLeftClick), never edited as text.
            attr->SetRenderer(new wxGridCellBoolRenderer);
            attr->SetReadOnly();
        } else if (c == COL_WAVELENGTH) {
            attr->SetEditor(new TypedChoiceEditor(choices));
            // The number first: a long line name is cut at its end, never the wavelength.
            attr->SetAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
        } else if (c == COL_RESIDUAL) {
            attr->SetReadOnly();
        }
        m_grid->SetColAttr(c, attr);
    }
    for (int r = 0; r < kCalibrationRows; ++r) {
        m_grid->SetCellValue(r, COL_USE, "1");
    }
    // 150 pixels high, or enough for the five rows where the theme's rows are taller.
    int height = m_grid->GetColLabelSize();
    for (int r = 0; r < kCalibrationRows; ++r) {
        height += m_grid->GetRowSize(r);
    }
    m_grid->SetMinSize(wxSize(kGridWidth * charUnit, std::max(150, height + 2)));
    m_grid->SetCellValue(0, COL_WAVELENGTH,
                         wavelengthEntries.empty() ? wxString(kZeroOrderEntry)
                                                   : FromUtf8(wavelengthEntries.front()));
}

void NonLinearCalibrationDialog::ReadStoredCoefficients() {
    const std::string text(FieldText(m_settings->nonLinearCoefficients));
    if (text.empty()) {
        return;
    }
    m_coefficientText->ChangeValue(FromUtf8(text));
    // A text that is no usable polynomial is shown but gives no calibration until a fit.
    const std::vector<double> stored = StoredPolynomial(text);
    if (!stored.empty()) {
        m_coefficients = stored;
        m_fitOrder = static_cast<int>(stored.size()) - 1;
        m_orderChoice->SetSelection(m_fitOrder - 1);
    }
}

// A cell being typed in keeps its text in the editor until it is closed.
void NonLinearCalibrationDialog::CommitCellEdit() {
    if (m_grid->IsCellEditControlEnabled()) {
        m_grid->DisableCellEditControl();
    }
}

wxString NonLinearCalibrationDialog::GetRmsText() const {
    return m_rmsText->GetLabel();
}

void NonLinearCalibrationDialog::Warn(const std::string& text) {
    wxMessageBox(FromUtf8(text), "Starlume", wxOK | wxICON_EXCLAMATION, this);
}

void NonLinearCalibrationDialog::OnFit(wxCommandEvent&) {
    CommitCellEdit();
    std::array<CalibrationRowText, kCalibrationRows> rows;
    for (int r = 0; r < kCalibrationRows; ++r) {
        rows[r].use = m_grid->GetCellValue(r, COL_USE).utf8_string();
        rows[r].pixel = m_grid->GetCellValue(r, COL_PIXEL).utf8_string();
        rows[r].wavelength = m_grid->GetCellValue(r, COL_WAVELENGTH).utf8_string();
    }
    const int order = OrderFromChoice(m_orderChoice->GetSelection());
    const CalibrationFit fit = FitCalibrationRows(rows, order);
    if (fit.status != 0) {
        // The last fit, its text and its residuals stay as they were: what is shown is what
        // Calibrate applies.
        Warn(fit.message);
        return;
    }
    m_fitOrder = order;
    m_coefficients = fit.coefficients;
    m_coefficientText->ChangeValue(FromUtf8(fit.text));
    m_rmsText->SetLabel(FromUtf8(fit.rmsText));
    Fit(); // the label is shown whole, however long the number
    for (int r = 0; r < kCalibrationRows; ++r) {
        m_grid->SetCellValue(r, COL_RESIDUAL, FromUtf8(fit.residual[r]));
    }
}

void NonLinearCalibrationDialog::OnCalibrate(wxCommandEvent&) {
    // The text as shown (typed changes included) is what the next start reads.
    CopyText(m_settings->nonLinearCoefficients, m_coefficientText->GetValue().utf8_string());
    if (m_fitOrder < 1) {
        Warn(kFitFirstMessage);
        return;
    }
    m_host->ApplyPolynomialCalibration(m_coefficients);
}

void NonLinearCalibrationDialog::OnReset(wxCommandEvent&) {
    m_host->ResetCalibration();
    if (m_shiftDown()) {
        CommitCellEdit();
        for (int r = 0; r < kCalibrationRows; ++r) {
            for (int c : {COL_PIXEL, COL_WAVELENGTH, COL_RESIDUAL}) {
                m_grid->SetCellValue(r, c, wxEmptyString);
            }
        }
    }
}

void NonLinearCalibrationDialog::ShowAutomaticFit(const AutoCalibrationGrid& fit) {
    CommitCellEdit();
    for (int r = 0; r < kCalibrationRows; ++r) {
        const CalibrationRowText& row = fit.rows[static_cast<std::size_t>(r)];
        m_grid->SetCellValue(r, COL_USE, FromUtf8(row.use));
        m_grid->SetCellValue(r, COL_PIXEL, FromUtf8(row.pixel));
        m_grid->SetCellValue(r, COL_WAVELENGTH, FromUtf8(row.wavelength));
        m_grid->SetCellValue(r, COL_RESIDUAL, FromUtf8(fit.residuals[static_cast<std::size_t>(r)]));
    }
    m_fitOrder = fit.order;
    m_coefficients = fit.coefficients;
    m_coefficientText->ChangeValue(FromUtf8(fit.coefficientText));
    m_orderChoice->SetSelection(fit.order - 1);
    m_summary->SetLabel(FromUtf8(fit.summary));
    m_summary->Wrap(m_grid->GetSize().x); // a long summary wraps rather than widening the dialog
    GetSizer()->SetSizeHints(this);
}

void NonLinearCalibrationDialog::InsertPixel(int pixel) {
    InsertPixelText(wxString::Format("%d", pixel));
}

void NonLinearCalibrationDialog::InsertPixelText(const wxString& pixel) {
    CommitCellEdit();
    std::array<std::string, kCalibrationRows> pixels;
    for (int r = 0; r < kCalibrationRows; ++r) {
        pixels[r] = m_grid->GetCellValue(r, COL_PIXEL).utf8_string();
    }
    const int row = ChoosePixelRow(m_grid->GetGridCursorRow(), m_grid->GetGridCursorCol(), pixels);
    if (row < 0) {
        Warn(kNoPixelCellMessage);
        return;
    }
    m_grid->SetCellValue(row, COL_PIXEL, pixel);
    m_grid->SetCellValue(row, COL_USE, "1");
}

void NonLinearCalibrationDialog::OnCellLeftClick(wxGridEvent& event) {
    if (event.GetCol() == COL_USE) {
        const int row = event.GetRow();
        m_grid->SetCellValue(row, COL_USE, m_grid->GetCellValue(row, COL_USE) == "1" ? "0" : "1");
    }
    event.Skip(); // the click then selects the cell as usual
}

// The graph, where the user right-clicks to add points, fills the middle and the right of the
// main window: the dialog opens at the window's top-left corner instead of over its centre.
void NonLinearCalibrationDialog::PlaceAtParentsCorner() {
    wxWindow* parent = GetParent();
    if (parent == nullptr) {
        Centre();
        return;
    }
    Move(parent->ClientToScreen(wxPoint(0, 0)));
}

void NonLinearCalibrationDialog::KeepClearOf(const wxRect& screenRect) {
    int index = wxDisplay::GetFromWindow(this);
    if (index == wxNOT_FOUND)
        index = wxDisplay::GetFromPoint(screenRect.GetTopLeft());
    if (index == wxNOT_FOUND)
        return;
    const wxRect area = wxDisplay(static_cast<unsigned>(index)).GetClientArea();
    const wxSize size = GetSize();
    const wxPoint places[] = {
        {screenRect.GetLeft() - size.x, screenRect.GetTop()},
        {screenRect.GetRight() + 1, screenRect.GetTop()},
        {screenRect.GetLeft(), screenRect.GetBottom() + 1},
        {screenRect.GetLeft(), screenRect.GetTop() - size.y},
    };
    for (const wxPoint& place : places) {
        // Slid along the graph's edge to stay on the display.
        wxPoint at = place;
        at.x = std::clamp(at.x, area.GetLeft(),
                          std::max(area.GetLeft(), area.GetRight() + 1 - size.x));
        at.y =
            std::clamp(at.y, area.GetTop(), std::max(area.GetTop(), area.GetBottom() + 1 - size.y));
        const wxRect rect(at, size);
        if (area.Contains(rect) && !rect.Intersects(screenRect)) {
            Move(at);
            return;
        }
    }
}

void NonLinearCalibrationDialog::OnClose(wxCloseEvent&) {
    Destroy();
}
