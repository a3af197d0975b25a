#pragma once
// The look the program's dialogs share: white text on dark grey, editable fields green with
// white text, labels as plain static texts.
#include <wx/colour.h>
#include <wx/stattext.h>
#include <wx/window.h>

namespace dialoglook {

inline const wxColour kDarkGrey(80, 80, 80, 255);
inline const wxColour kWhite(255, 255, 255, 255);
inline const wxColour kFieldGreen(135, 180, 100, 255);

// Dark grey background, white text: dialogs and their panels.
inline void PaintPanel(wxWindow* window) {
    window->SetBackgroundColour(kDarkGrey);
    window->SetForegroundColour(kWhite);
}

// Green background, white text: the editable fields.
inline void PaintField(wxWindow* field) {
    field->SetBackgroundColour(kFieldGreen);
    field->SetForegroundColour(kWhite);
}

inline wxStaticText* Label(wxWindow* parent, const wxString& text) {
    auto* label = new wxStaticText(parent, wxID_ANY, text);
    label->SetForegroundColour(kWhite);
    return label;
}

} // namespace dialoglook

#include <wx/dialog.h>
#include <wx/msgdlg.h>

namespace dialoglook {

// The program's message boxes, captioned "Starlume".
inline void Warn(wxWindow* parent, const wxString& text) {
    wxMessageBox(text, "Starlume", wxOK | wxICON_WARNING, parent);
}
inline void Inform(wxWindow* parent, const wxString& text) {
    wxMessageBox(text, "Starlume", wxOK | wxICON_INFORMATION, parent);
}
// Ends a dialog with `code`: the modal loop when it runs in one, else it only hides, keeping the
// code as its return code.
inline void EndDialogWith(wxDialog* dialog, int code) {
    dialog->SetReturnCode(code);
    if (dialog->IsModal()) {
        dialog->EndModal(code);
    } else {
        dialog->Hide();
    }
}

// True when the user answers Yes.
inline bool Ask(wxWindow* parent, const wxString& text) {
    return wxMessageBox(text, "Starlume", wxYES_NO | wxICON_QUESTION, parent) == wxYES;
}

} // namespace dialoglook
