/*
 * Builds the gear-description dialog: a field prefilled from the caller's buffer beside Ok and
 * Cancel, and an Ok handler that checks the text with CheckGearDescription before writing it back.
 * The buffer is held by reference, so it changes only when Ok passes the check; Cancel and a
 * refused Ok leave it as it was.
 */
#include "dialogs/GearEntryDialog.h"

#include "controls/wxEscapedTextCtrl.h"
#include "core/catalogs/GearEntry.h"
#include "dialogs/DialogLook.h"

#include <wx/button.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>

GearEntryDialog::GearEntryDialog(wxWindow* parent, const wxString& title, std::string& buffer,
                                 int charUnit)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "dialog"),
      m_buffer(buffer) {
    dialoglook::PaintPanel(this);
    m_field = new wxEscapedTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                    wxSize(18 * charUnit, -1));
    // Typing is capped at kGearNameCapacity characters.
    m_field->SetMaxLength(static_cast<unsigned long>(kGearNameCapacity));
    dialoglook::PaintField(m_field);
    m_field->SetValue(wxString::FromUTF8(buffer));

    auto* ok = new wxButton(this, wxID_OK, "Ok");
    ok->SetDefault();
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    const int buttonFlags = wxALIGN_CENTRE_VERTICAL | wxALL;
    buttons->Add(ok, 0, buttonFlags, 5);
    buttons->Add(cancel, 0, buttonFlags, 5);

    auto* sizer = new wxGridBagSizer();
    sizer->Add(dialoglook::Label(this, "Description"), wxGBPosition(0, 0), wxDefaultSpan,
               wxALIGN_CENTRE_VERTICAL | wxALL, 5);
    sizer->Add(m_field, wxGBPosition(0, 1), wxDefaultSpan, wxALIGN_CENTRE_VERTICAL | wxALL, 5);
    sizer->Add(buttons, wxGBPosition(2, 1), wxGBSpan(1, 2), wxALIGN_RIGHT);
    SetSizerAndFit(sizer);
    CentreOnParent();

    // Only Ok is bound here; Cancel keeps wxDialog's default handling, which ends the modal loop
    // with wxID_CANCEL and never reaches m_buffer.
    Bind(wxEVT_BUTTON, &GearEntryDialog::OnOk, this, wxID_OK);
}

void GearEntryDialog::OnOk(wxCommandEvent&) {
    std::string stored;
    // A non-empty result is the reason for refusal; otherwise `stored` holds the form to keep.
    // Returning early leaves the dialog open so the user can correct the text.
    const std::string problem = CheckGearDescription(m_field->GetValue().utf8_string(), stored);
    if (!problem.empty()) {
        dialoglook::Warn(nullptr, wxString::FromUTF8(problem));
        return;
    }
    m_buffer = stored;
    dialoglook::EndDialogWith(this, wxID_OK);
}
