/*
 * Builds a modeless window of a heading, a five-row grid of labels and figures, and Copy and Close
 * buttons. ShowMessage and ShowMeasurement each replace every text on show and then call FitTexts,
 * which sizes the figures' column and wraps the heading before resizing the window.
 * ShowMeasurement also fills m_copyText, the only text Copy puts on the clipboard; ShowMessage
 * clears it and disables Copy. Closing by the button or the frame destroys the window rather than
 * hiding it.
 */
#include "dialogs/LineMeasurementDialog.h"
#include "dialogs/DialogLook.h"

#include "core/base/TextFiles.h"

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBorder = 5;
// The index of each label is the index of its figure; entry 3 is the row whose label becomes
// "Height" for an emission line.
const char* const kLabels[5] = {"Centroid", "FWHM", "Equivalent width", "Depth", "Continuum S/N"};

} // namespace

LineMeasurementDialog::LineMeasurementDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Line measurement", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
    dialoglook::PaintPanel(this);
    m_heading = dialoglook::Label(this, wxEmptyString);
    // Two columns, with 5 pixels between rows and 20 between a label and its figure.
    auto* grid = new wxFlexGridSizer(2, kBorder, 4 * kBorder);
    for (int i = 0; i < 5; ++i) {
        m_labels[i] = dialoglook::Label(this, kLabels[i]);
        m_values[i] = dialoglook::Label(this, wxEmptyString);
        grid->Add(m_labels[i], 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_values[i], 0, wxALIGN_CENTER_VERTICAL);
    }
    // The figures' column is wide enough for the usual figures, so the window keeps its size;
    // a longer one widens it (FitTexts).
    for (const char* widest :
         {"-00000.000 \u00b1 0.000 A", "100.00 \u00b1 0.00 % of the continuum"})
        m_valueWidth =
            std::max(m_valueWidth, m_values[0]->GetTextExtent(wxString::FromUTF8(widest)).x);
    m_copy = new wxButton(this, wxID_ANY, "Copy");
    m_close = new wxButton(this, wxID_ANY, "Close");
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_copy, 0, wxRIGHT, kBorder);
    buttons->Add(m_close, 0);
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(m_heading, 0, wxALL | wxEXPAND, 2 * kBorder);
    layout->Add(grid, 0, wxLEFT | wxRIGHT, 2 * kBorder);
    layout->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 2 * kBorder);
    SetSizer(layout);
    // Starts with empty figures, Copy disabled and a first fit; it must come after the buttons
    // exist, since it disables m_copy.
    ShowMessage("");

    m_copy->Bind(wxEVT_BUTTON, &LineMeasurementDialog::OnCopy, this);
    m_close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
    // The Close button goes through Close(), so both it and the frame's close box end here and
    // destroy the window.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
}

void LineMeasurementDialog::ShowMessage(const std::string& text) {
    m_heading->SetLabel(wxString::FromUTF8(text));
    for (wxStaticText* value : m_values)
        value->SetLabel("");
    // Restores "Depth" after an emission measurement set it to "Height".
    m_labels[3]->SetLabel(kLabels[3]);
    m_copyText.clear();
    m_copy->Disable();
    FitTexts();
}

void LineMeasurementDialog::ShowMeasurement(const LineMeasurement& m,
                                            const std::string& seriesName) {
    const std::string region = FormatFixed(m.from, 2) + " to " + FormatFixed(m.to, 2) + " A";
    m_heading->SetLabel(wxString::FromUTF8(
        "The " + std::string(m.emission ? "emission" : "absorption") + " line of the " +
        seriesName + " from " + region + " (" + std::to_string(m.points) + " points)"));
    m_labels[3]->SetLabel(m.emission ? "Height" : "Depth");
    // A non-finite S/N is shown as "no noise" rather than a number.
    const std::string snr = std::isfinite(m.snr) ? FormatFixed(m.snr, 1) : "no noise";
    // Each figure with its 1-sigma uncertainty to as many decimals, when the measurement has them.
    const auto figure = [&m](double value, double error, int decimals) {
        std::string text = FormatFixed(value, decimals);
        if (m.hasErrors && std::isfinite(error))
            text += " \u00b1 " + FormatFixed(error, decimals);
        return text;
    };
    // Depth is shown as 100 times its absolute value, so a depth of -0.25 reads as 25 % of the
    // continuum; the order of these texts must match kLabels.
    const std::string texts[5] = {
        figure(m.centroid, m.centroidError, 3) + " A",
        figure(m.fwhm, m.fwhmError, 3) + " A",
        figure(m.ew, m.ewError, 4) + " A",
        figure(100.0 * std::fabs(m.depth), 100.0 * m.depthError, 2) + " % of the continuum",
        snr,
    };
    for (int i = 0; i < 5; ++i)
        m_values[i]->SetLabel(wxString::FromUTF8(texts[i]));
    // The clipboard text gives the region to three decimals, one more than the heading, then the
    // figures as FormatLineMeasurement writes them.
    m_copyText = "from " + FormatFixed(m.from, 3) + "\nto " + FormatFixed(m.to, 3) + "\n" +
                 FormatLineMeasurement(m);
    m_copy->Enable();
    FitTexts();
}

// Every text whole: the figures' column takes the widest figure, the heading wraps to the
// width of the figures and buttons below it and takes as many lines as it needs (two at
// least, so a short message does not make the window jump).
void LineMeasurementDialog::FitTexts() {
    // No figure is narrower than m_valueWidth, so short figures do not shrink the window; a wider
    // one sets its own width.
    for (wxStaticText* value : m_values)
        value->SetMinSize(
            wxSize(std::max(m_valueWidth, value->GetTextExtent(value->GetLabel()).x), -1));
    // Reset first, so the sizer's minimum width below comes from the grid and buttons, not from
    // the heading's earlier width.
    m_heading->SetMinSize(wxSize(0, -1));
    // The heading has 2 * kBorder on each side, so it wraps to the content width less 4 * kBorder.
    const int width = GetSizer()->GetMinSize().x - 4 * kBorder;
    m_heading->Wrap(width); // the label was just set: it holds no earlier wrapping
    // Counts the line breaks Wrap inserted; with 3 lines of 16 pixels the height becomes 3 * 16 +
    // 8 = 56, and a single line still gets room for two.
    const int lines = static_cast<int>(m_heading->GetLabel().Freq('\n')) + 1;
    const int lineHeight = m_heading->GetCharHeight();
    m_heading->SetMinSize(wxSize(width, std::max(2, lines) * lineHeight + lineHeight / 2));
    // Resizes the window to the new minimum, so it grows or shrinks with the texts.
    GetSizer()->SetSizeHints(this);
    Layout();
}

std::string LineMeasurementDialog::GetHeadingText() const {
    std::string text = m_heading->GetLabel().utf8_string();
    for (char& c : text)
        if (c == '\n')
            c = ' '; // where the label was wrapped
    return text;
}

// Index must be 0 to 4; it is not checked.
std::string LineMeasurementDialog::GetFigureText(int index) const {
    return m_values[index]->GetLabel().utf8_string();
}

std::string LineMeasurementDialog::GetFigureLabel(int index) const {
    return m_labels[index]->GetLabel().utf8_string();
}

void LineMeasurementDialog::OnCopy(wxCommandEvent&) {
    // Nothing is copied while a message is shown.
    if (m_copyText.empty())
        return;
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(m_copyText)));
        // Flush asks the toolkit to keep the text on the clipboard after the application exits.
        wxTheClipboard->Flush();
        wxTheClipboard->Close();
    } else {
        dialoglook::Warn(this, "Unable to access the clipboard");
    }
}
