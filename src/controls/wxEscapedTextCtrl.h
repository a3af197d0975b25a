#pragma once
// One-line text box for user-typed names: it shows the plain text and hands the program the
// escaped form (see core/EscapedText.h); SetValue takes the escaped form back.
#include <wx/textctrl.h>

class wxEscapedTextCtrl : public wxTextCtrl {
public:
    // `value` is in escaped form.
    wxEscapedTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                      long style = 0);

    // The escaped form of the shown text.
    wxString GetValue() const override;
    // Shows the plain form of an escaped text and sends a text-changed event.
    void SetValue(const wxString& escaped) override;
};
