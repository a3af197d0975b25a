#pragma once
// The program's message boxes: caption "Starlume"; refusals and failures with OK and the
// warning icon, confirmations with the information icon.
#include <wx/msgdlg.h>

inline void ShowWarning(wxWindow* parent, const wxString& text) {
    wxMessageBox(text, "Starlume", wxOK | wxICON_WARNING, parent);
}

inline void ShowInformation(wxWindow* parent, const wxString& text) {
    wxMessageBox(text, "Starlume", wxOK | wxICON_INFORMATION, parent);
}
