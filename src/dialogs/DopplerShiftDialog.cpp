/*
 * Modeless Doppler shift calculator working with a DopplerShiftHost. Every change to the shifted,
 * rest or label input, typed or set from a graph pick, runs Recalculate. Recalculate passes both
 * wavelength texts to ComputeDopplerShift and shows its four result texts in read-only fields. Add
 * checks the inputs with CheckDopplerPlot and asks the host to plot a labelled shift; the link
 * asks the host to clear all plotted shifts. Ok and the close box both end in the close handler,
 * which destroys the window, and the host is used only while the dialog exists.
 */
#include "dialogs/DialogLook.h"
#include "dialogs/DopplerShiftDialog.h"

#include "core/analysis/DopplerShift.h"
#include "core/calibration/CalibrationDecision.h"

#include <wx/button.h>
#include <wx/gbsizer.h>
#include <wx/hyperlink.h>
// after the base class it derives from
#include <wx/generic/hyperlink.h>

#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

using dialoglook::kDarkGrey;
using dialoglook::kFieldGreen;
using dialoglook::kWhite;
constexpr int kBorder = 5;

} // namespace

DopplerShiftDialog::DopplerShiftDialog(wxWindow* parent, DopplerShiftHost* host, int charUnit)
    : wxDialog(parent, wxID_ANY, "Calculate Doppler shift", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_host(host) {
    SetBackgroundColour(kDarkGrey);
    SetForegroundColour(kWhite);

    // The lambda's own charUnit parameter hides the constructor's, so every call passes it
    // explicitly.
    auto field = [this](int widthUnits, int charUnit, long style = 0) {
        auto* text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                    wxSize(widthUnits * charUnit, -1), style);
        text->SetBackgroundColour(kFieldGreen);
        text->SetForegroundColour(kWhite);
        return text;
    };
    auto label = [this](const char* text) {
        auto* l = new wxStaticText(this, wxID_ANY, text);
        l->SetForegroundColour(kWhite);
        return l;
    };

    m_shifted = field(8, charUnit);
    m_shifted->SetToolTip("Enter the shifted wavelength or right click on th graph to select it");
    m_rest = field(8, charUnit);
    m_rest->SetToolTip("Enter the rest wavelength or right click on th graph to select it ");
    // The four results are read-only and follow the order shift, z, velocity, distance that
    // GetResult documents.
    for (wxTextCtrl*& result : m_results) {
        result = field(15, charUnit, wxTE_READONLY);
    }
    m_label = field(10, charUnit);
    m_label->SetToolTip("Enter a label for the shift to be plotted");
    m_addButton = new wxButton(this, wxID_ANY, "Add");
    // The generic link honours its three colours and, without an address, opens nothing.
    m_clearLink = new wxGenericHyperlinkCtrl(this, wxID_ANY, "Clear all plotted shifts",
                                             wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                             wxHL_ALIGN_CENTRE | wxNO_BORDER);
    m_clearLink->SetNormalColour(kWhite);
    m_clearLink->SetHoverColour(kWhite);
    m_clearLink->SetVisitedColour(kWhite);
    m_okButton = new wxButton(this, wxID_OK, "Ok");
    m_okButton->SetDefault();

    auto* layout = new wxGridBagSizer();
    const int flags = wxALL | wxALIGN_CENTER_VERTICAL;
    // labels[r] and fields[r] pair by index on row r. The fields span columns 1–2 so they line up
    // with the label input and Add button on row 6.
    const char* const labels[] = {"Shifted wavelength (A)", "Rest wavelength (A)",
                                  "Doppler shift (A)",      "z",
                                  "Velocity (km/s)",        "Distance"};
    wxWindow* const fields[] = {m_shifted,    m_rest,       m_results[0],
                                m_results[1], m_results[2], m_results[3]};
    for (int r = 0; r < 6; ++r) {
        layout->Add(label(labels[r]), wxGBPosition(r, 0), wxDefaultSpan, flags, kBorder);
        layout->Add(fields[r], wxGBPosition(r, 1), wxGBSpan(1, 2), flags, kBorder);
    }
    layout->Add(label("Add plot"), wxGBPosition(6, 0), wxDefaultSpan, flags, kBorder);
    layout->Add(m_label, wxGBPosition(6, 1), wxDefaultSpan, flags, kBorder);
    layout->Add(m_addButton, wxGBPosition(6, 2), wxDefaultSpan, flags, kBorder);
    layout->Add(m_clearLink, wxGBPosition(7, 0), wxGBSpan(1, 3), flags | wxALIGN_CENTER_HORIZONTAL,
                kBorder);
    layout->Add(m_okButton, wxGBPosition(8, 0), wxGBSpan(1, 3), flags | wxALIGN_RIGHT, kBorder);
    SetSizerAndFit(layout);
    CentreOnParent();

    // The label input is bound too, so any edit recomputes all four results.
    for (wxTextCtrl* input : {m_shifted, m_rest, m_label}) {
        input->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Recalculate(); });
    }
    m_addButton->Bind(wxEVT_BUTTON, &DopplerShiftDialog::OnAdd, this);
    // Handled here, not passed on: the link has no address to open.
    m_clearLink->Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent&) { m_host->ClearDopplerShifts(); });
    // Close, not EndModal: the dialog is modeless, and the close handler destroys it.
    m_okButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
}

void DopplerShiftDialog::SetShiftedWavelength(float wavelength) {
    // SetValue, unlike ChangeValue, sends a text event, so Recalculate runs as if the value had
    // been typed.
    m_shifted->SetValue(wxString::FromUTF8(FormatPickedWavelength(wavelength).c_str()));
}

void DopplerShiftDialog::SetRestWavelength(float wavelength) {
    m_rest->SetValue(wxString::FromUTF8(FormatPickedWavelength(wavelength).c_str()));
}

void DopplerShiftDialog::Recalculate() {
    // Both inputs go as raw texts; the parsing and formatting of the results happen in
    // ComputeDopplerShift.
    const DopplerResult r =
        ComputeDopplerShift(m_shifted->GetValue().utf8_string(), m_rest->GetValue().utf8_string());
    const std::string texts[] = {r.shiftText, r.zText, r.velocityText, r.distanceText};
    for (int i = 0; i < 4; ++i) {
        // ChangeValue sends no text event, so filling the results triggers nothing further.
        m_results[i]->ChangeValue(wxString::FromUTF8(texts[i].c_str()));
    }
}

void DopplerShiftDialog::OnAdd(wxCommandEvent&) {
    const std::string shifted = m_shifted->GetValue().utf8_string();
    const std::string rest = m_rest->GetValue().utf8_string();
    const std::string label = m_label->GetValue().utf8_string();
    // An empty problem text means the inputs passed. The host call below takes the rest wavelength
    // before the shifted one, matching its signature.
    const std::string problem = CheckDopplerPlot(shifted, rest, label);
    if (!problem.empty()) {
        wxMessageBox(wxString::FromUTF8(problem.c_str()), "Starlume", wxOK | wxICON_EXCLAMATION,
                     this);
        return;
    }
    // The fields stay as they are, so several shifts can be added in a row.
    m_host->AddDopplerShift(label, ReadDecimalText(rest), ReadDecimalText(shifted));
}
