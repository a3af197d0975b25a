/*
 * Text box that shows plain text: SetValue unescapes its input, GetValue escapes its output.
 */
#include "controls/wxEscapedTextCtrl.h"

#include "core/base/EscapedText.h"

wxEscapedTextCtrl::wxEscapedTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value,
                                     const wxPoint& pos, const wxSize& size, long style)
    : wxTextCtrl(parent, id, wxEmptyString, pos, size, style, wxDefaultValidator, "text") {
    // Going through SetValue unescapes the initial value too.
    SetValue(value);
}

wxString wxEscapedTextCtrl::GetValue() const {
    return wxString::FromUTF8(EscapeText(wxTextCtrl::GetValue().utf8_string()));
}

void wxEscapedTextCtrl::SetValue(const wxString& escaped) {
    wxTextCtrl::SetValue(wxString::FromUTF8(UnescapeText(escaped.utf8_string())));
}
