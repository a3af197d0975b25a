#pragma once
// One-line date box: whoever reads it gets yyyy-mm-dd for every date form it recognises
// (see NormaliseDateEntry); a left double-click opens a month calendar.
#include <wx/textctrl.h>

class wxDateEditCtrl : public wxTextCtrl {
public:
    // Width before the main window has measured its character unit.
    static constexpr int kDefaultWidth = 150;

    // `width` in pixels: ten character units once the main window knows them.
    wxDateEditCtrl(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
                   const wxPoint& pos = wxDefaultPosition, long style = 0,
                   int width = kDefaultWidth);

    // The normalised date text; what the control shows is not changed.
    wxString GetValue() const override;
    // Shows `text` unchanged and sends a text-changed event, like the text control's own.
    void SetValue(const wxString& text) override;

private:
    void OnLeftDoubleClick(wxMouseEvent& event);
};
