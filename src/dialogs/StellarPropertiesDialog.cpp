/*
 * Builds the calculator form and recomputes its five read-only results whenever the spectral type
 * or the magnitude text changes. The type box lists an empty entry followed by each catalog class
 * name. Recalculate passes the catalog and the two raw strings to ComputeStellarProperties and
 * writes the returned texts into the result fields. It also shows the not-found sentence in the
 * status label when the result flags it. The dialog destroys itself on close, from either the
 * close box or Ok.
 */
#include "dialogs/DialogLook.h"
#include "dialogs/StellarPropertiesDialog.h"

#include "core/analysis/StellarProperties.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/gbsizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

using dialoglook::kDarkGrey;
using dialoglook::kFieldGreen;
using dialoglook::kWhite;
constexpr int kBorder = 5;

} // namespace

StellarPropertiesDialog::StellarPropertiesDialog(wxWindow* parent, std::vector<SpectralType> types,
                                                 int charUnit)
    : wxDialog(parent, wxID_ANY, "Stellar properties calculator", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_types(std::move(types)) {
    SetBackgroundColour(kDarkGrey);
    SetForegroundColour(kWhite);

    // Makes white static text that reads on the dark background.
    auto label = [this](const char* text) {
        auto* l = new wxStaticText(this, wxID_ANY, text);
        l->SetForegroundColour(kWhite);
        return l;
    };
    // The width is widthUnits times the character unit: with 8 units and a charUnit of 10, a field
    // is 80 pixels wide.
    auto field = [this, charUnit](int widthUnits, long style) {
        auto* text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                    wxSize(widthUnits * charUnit, -1), style);
        text->SetBackgroundColour(kFieldGreen);
        text->SetForegroundColour(kWhite);
        return text;
    };

    m_typeBox = new wxComboBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                               wxSize(8 * charUnit, -1), 0, nullptr, wxCB_DROPDOWN);
    m_typeBox->SetToolTip("Choose a spectral type\nThe suffixes are:\nv - Main sequence\n"
                          "iii - Giant\ni - Supergiant");
    // The empty first entry, selected below, lets the dialog open with no type chosen.
    m_typeBox->Append(wxEmptyString);
    for (const SpectralType& type : m_types) {
        m_typeBox->Append(wxString::FromUTF8(type.className.c_str()));
    }
    m_typeBox->SetSelection(0);
    m_magnitude = field(8, 0);
    m_magnitude->SetToolTip("Enter the apparent magnitude");
    // Eight character widths, as the inputs: five cut a luminosity such as 347000.000.
    for (wxTextCtrl*& result : m_results) {
        result = field(8, wxTE_READONLY);
    }
    // Says why the results stay empty while the type typed so far ("G", "G2") is not in the
    // catalog: a message box at every keystroke would stop the typing.
    m_status = label("");
    m_okButton = new wxButton(this, wxID_OK, "Ok");
    m_okButton->SetDefault();

    auto* layout = new wxGridBagSizer();
    const int flags = wxALL | wxALIGN_CENTER_VERTICAL;
    layout->Add(label("Spectral type"), wxGBPosition(0, 0), wxDefaultSpan, flags, kBorder);
    layout->Add(m_typeBox, wxGBPosition(0, 1), wxDefaultSpan, flags, kBorder);
    layout->Add(label("Apparent magnitude"), wxGBPosition(1, 0), wxDefaultSpan, flags, kBorder);
    layout->Add(m_magnitude, wxGBPosition(1, 1), wxDefaultSpan, flags, kBorder);
    layout->Add(0, 0, wxGBPosition(2, 0)); // the empty row between inputs and results
    const char* const labels[] = {"Temperature (K)", "Absolute magnitude", "Luminosity",
                                  "Distance (parsecs)", "Radius"};
    // The labels and m_results share one index order, which is the order GetResult documents (0
    // temperature to 4 radius).
    for (int i = 0; i < 5; ++i) {
        layout->Add(label(labels[i]), wxGBPosition(3 + i, 0), wxDefaultSpan, flags, kBorder);
        layout->Add(m_results[i], wxGBPosition(3 + i, 1), wxDefaultSpan, flags, kBorder);
    }
    // The status spans both columns, so a long sentence is not squeezed into the label column.
    layout->Add(m_status, wxGBPosition(8, 0), wxGBSpan(1, 2), flags | wxEXPAND, kBorder);
    layout->Add(m_okButton, wxGBPosition(9, 0), wxGBSpan(1, 2), flags | wxALIGN_RIGHT, kBorder);
    SetSizerAndFit(layout);
    CentreOnParent();

    // A selection sends both wxEVT_TEXT and wxEVT_COMBOBOX; Recalculate's input comparison turns
    // the second event into a no-op.
    m_typeBox->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Recalculate(); });
    m_typeBox->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { Recalculate(); });
    m_magnitude->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Recalculate(); });
    m_okButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
    // Destroying rather than hiding, because no owner keeps a pointer to show it again.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
}

wxString StellarPropertiesDialog::GetStatusText() const {
    return m_status->GetLabel();
}

void StellarPropertiesDialog::Recalculate() {
    const std::string type = m_typeBox->GetValue().utf8_string();
    const std::string magnitude = m_magnitude->GetValue().utf8_string();
    // The newline separator keeps the pairs distinct: type "G2" with magnitude "5" gives "G2\n5",
    // while "G" with "25" gives "G\n25".
    const std::string inputs = type + '\n' + magnitude;
    // m_calculated forces the first call to compute whatever m_lastInputs holds.
    if (m_calculated && inputs == m_lastInputs) {
        return;
    }
    m_calculated = true;
    m_lastInputs = inputs;

    const StellarProperties p = ComputeStellarProperties(m_types, type, magnitude);
    const std::string texts[] = {p.temperature, p.absoluteMagnitude, p.luminosity, p.distance,
                                 p.radius};
    for (int i = 0; i < 5; ++i) {
        // ChangeValue sets the text without emitting wxEVT_TEXT.
        m_results[i]->ChangeValue(wxString::FromUTF8(texts[i].c_str()));
    }
    const wxString status = p.notFound ? wxString(kSpectralTypeNotFoundMessage) : wxString();
    // The label is replaced and the window refitted only when the status actually changes, so
    // ordinary typing does not resize the dialog at every keystroke.
    if (m_status->GetLabel() != status) {
        m_status->SetLabel(status);
        Fit(); // the sentence is shown whole
    }
}
