/*
 * Measures the text in the context's current font, then places its top-left corner in the
 * rectangle by the flags.
 */
#include "views/DrawAlignedText.h"

void DrawAlignedText(wxDC& dc, const wxString& text, const wxRect& rect, int flags) {
    wxCoord width = 0;
    wxCoord height = 0;
    dc.GetTextExtent(text, &width, &height);
    const TextOrigin origin =
        AlignedTextOrigin(width, height, rect.x, rect.y, rect.width, rect.height, flags);
    dc.DrawText(text, origin.x, origin.y);
}
