#pragma once
// Draws a label inside a rectangle with the placement flags of core/TextPlacement.h, in the
// context's current font, text colours and background mode. The text is not clipped.
#include "core/graph/TextPlacement.h"

#include <wx/dc.h>

void DrawAlignedText(wxDC& dc, const wxString& text, const wxRect& rect, int flags);
