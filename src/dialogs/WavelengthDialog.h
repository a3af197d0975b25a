#pragma once
// The modal dialog that adds or edits one user wavelength (a line, or a band with a "To"
// wavelength). It edits the caller's record, which is set only by a valid OK.
#include "core/graph/GraphOverlays.h"

#include <wx/dialog.h>

class wxTextCtrl;

class WavelengthDialog : public wxDialog {
public:
    WavelengthDialog(wxWindow* parent, ElementLine& record, int charUnit);

    wxTextCtrl* GetNameField() const { return m_name; }
    wxTextCtrl* GetWavelengthField() const { return m_wavelength; }
    wxTextCtrl* GetToField() const { return m_to; }

private:
    void OnOk(wxCommandEvent& event);

    ElementLine& m_record;
    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_wavelength = nullptr;
    wxTextCtrl* m_to = nullptr;
};
