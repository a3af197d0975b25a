#pragma once
// A colour swatch: shows one colour outlined in black; a left double-click opens the toolkit's
// colour dialog on it, and OK there makes the chosen colour the shown one.
#include <wx/colour.h>
#include <wx/window.h>

#include <string>

class wxColorPicker : public wxWindow {
public:
    // For dynamic creation: no window, no colour.
    wxColorPicker() = default;
    wxColorPicker(wxWindow* parent, const wxSize& size, const wxColour& colour);

    const wxColour& GetColour() const { return m_colour; }
    void SetColour(const wxColour& colour);

    // "%d %d %d" of red, green and blue of the shown colour (alpha is not written).
    std::string FormatRgb() const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);

    wxColour m_colour;

    wxDECLARE_DYNAMIC_CLASS(wxColorPicker);
};
