#pragma once
// Where a label goes inside a rectangle. The drawing itself (DrawAlignedText in
// views/DrawAlignedText.h) measures the text and asks this function for its top-left corner.

// Placement flags; they may be combined. Left wins over centre, top over vertical centre; right
// and bottom are what remains when neither of the others is set.
enum : int {
    ALIGN_LEFT = 1,
    ALIGN_RIGHT = 2,
    ALIGN_HCENTRE = 4,
    ALIGN_TOP = 8,
    ALIGN_BOTTOM = 16,
    ALIGN_VCENTRE = 32,
};

struct TextOrigin {
    int x = 0;
    int y = 0;
};

// Top-left corner of a text textWidth x textHeight pixels placed in the rectangle (x, y, width,
// height) by flags. Each half of a centring is rounded toward zero.
TextOrigin AlignedTextOrigin(int textWidth, int textHeight, int x, int y, int width, int height,
                             int flags);
