/*
 * Builds a three-field form (label, wavelength and a "To" wavelength for bands) from the caller's
 * ElementLine. On Ok, CheckWavelengthInput validates the three texts into a copy of the record.
 * Only an empty problem string lets the copy replace the caller's record and end the dialog with
 * wxID_OK. Otherwise a warning is shown and the dialog stays open for correction. Cancel relies on
 * the standard wxID_CANCEL handling and leaves the record untouched.
 */
#include "dialogs/WavelengthDialog.h"

#include "core/catalogs/WavelengthEntry.h"
#include "dialogs/DialogLook.h"

#include <wx/button.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>

WavelengthDialog::WavelengthDialog(wxWindow* parent, ElementLine& record, int charUnit)
    : wxDialog(parent, wxID_ANY, "Wavelength", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialog"),
      m_record(record) {
    dialoglook::PaintPanel(this);
    auto* sizer = new wxGridBagSizer();
    const int flags = wxALIGN_CENTRE_VERTICAL | wxALL;
    int row = 0;
    // Each call places its label and field on the next grid row, so the three fields fill rows 0
    // to 2 and the buttons take row 3.
    auto addField = [&](const char* label, int widthUnits, std::size_t limit,
                        const std::string& value, const char* tip) {
        auto* field = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                     wxSize(widthUnits * charUnit, -1));
        // A stored wavelength with more digits than the limit is still shown whole, so that
        // editing the label does not round it.
        field->SetMaxLength(static_cast<unsigned long>(std::max(limit, value.size())));
        field->SetValue(wxString::FromUTF8(value));
        field->SetToolTip(tip);
        dialoglook::PaintField(field);
        sizer->Add(dialoglook::Label(this, label), wxGBPosition(row, 0), wxDefaultSpan, flags, 5);
        sizer->Add(field, wxGBPosition(row, 1), wxDefaultSpan, flags, 5);
        ++row;
        return field;
    };
    m_name = addField("Label", 18, ElementLine::kNameCapacity, record.name,
                      "Enter a short label for this wavelength");
    m_wavelength = addField("Wavelength (A)", 6, 8, WavelengthFieldText(record.wavelength),
                            "Enter the wavelength");
    m_to = addField("To (A, for bands)", 6, 31, WavelengthFieldText(record.secondWavelength),
                    "Enter a second wavelenth if this is a band");

    auto* ok = new wxButton(this, wxID_OK, "Ok");
    ok->SetDefault();
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok, 0, flags, 5);
    buttons->Add(cancel, 0, flags, 5);
    // The button row starts in the field column and aligns right under the fields.
    sizer->Add(buttons, wxGBPosition(3, 1), wxGBSpan(1, 2), wxALIGN_RIGHT);
    SetSizerAndFit(sizer);
    CentreOnParent();

    Bind(wxEVT_BUTTON, &WavelengthDialog::OnOk, this, wxID_OK);
}

void WavelengthDialog::OnOk(wxCommandEvent&) {
    // Validation works on a copy, so a rejected input leaves the caller's record exactly as it
    // was.
    ElementLine line = m_record;
    const std::string problem = CheckWavelengthInput(m_name->GetValue().utf8_string(),
                                                     m_wavelength->GetValue().utf8_string(),
                                                     m_to->GetValue().utf8_string(), line);
    if (!problem.empty()) {
        // Returning without ending keeps the modal dialog open with the user's text intact.
        dialoglook::Warn(nullptr, wxString::FromUTF8(problem));
        return;
    }
    m_record = line;
    dialoglook::EndDialogWith(this, wxID_OK);
}
