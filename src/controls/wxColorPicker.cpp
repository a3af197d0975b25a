/*
 * Colour swatch window that paints its whole client area in the held colour. SetColour and the
 * double-click dialog both change that colour, and every change repaints.
 */
#include "controls/wxColorPicker.h"

#include <wx/colordlg.h>
#include <wx/dcclient.h>

wxIMPLEMENT_DYNAMIC_CLASS(wxColorPicker, wxWindow);

wxColorPicker::wxColorPicker(wxWindow* parent, const wxSize& size, const wxColour& colour)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, size, 0, "panel"), m_colour(colour) {
    // The paint covers the whole window: no background erase, no flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &wxColorPicker::OnPaint, this);
    // The empty handler swallows the erase so the background is never drawn before the paint.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_LEFT_DCLICK, &wxColorPicker::OnLeftDoubleClick, this);
}

void wxColorPicker::SetColour(const wxColour& colour) {
    m_colour = colour;
    // The repaint is what makes a new colour appear; assigning m_colour alone draws nothing.
    Refresh(true);
}

std::string wxColorPicker::FormatRgb() const {
    // For example, red 255, green 128 and blue 0 give "255 128 0".
    return std::to_string(m_colour.Red()) + " " + std::to_string(m_colour.Green()) + " " +
           std::to_string(m_colour.Blue());
}

void wxColorPicker::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBrush(wxBrush(m_colour));
    dc.SetPen(*wxBLACK_PEN);
    // The rectangle spans the full client size: the brush fills it and the black pen draws its
    // outline.
    dc.DrawRectangle(0, 0, size.x, size.y);
}

void wxColorPicker::OnLeftDoubleClick(wxMouseEvent&) {
    wxColourData data;
    data.SetColour(m_colour);
    wxColourDialog dialog(this, &data);
    // Cancelling the dialog keeps the old colour.
    if (dialog.ShowModal() == wxID_OK) {
        SetColour(dialog.GetColourData().GetColour());
    }
}
