/*
 * Computes the top-left corner of a text block placed inside a rectangle, checking left and top
 * first, then the centres, else right and bottom.
 */
#include "core/graph/TextPlacement.h"

TextOrigin AlignedTextOrigin(int textWidth, int textHeight, int x, int y, int width, int height,
                             int flags) {
    TextOrigin origin;
    if (flags & ALIGN_LEFT)
        origin.x = x;
    else if (flags & ALIGN_HCENTRE)
        origin.x = x + width / 2 - textWidth / 2;
    else
        origin.x = x + width - textWidth;
    if (flags & ALIGN_TOP)
        origin.y = y;
    else if (flags & ALIGN_VCENTRE)
        origin.y = y + height / 2 - textHeight / 2;
    else
        origin.y = y + height - textHeight;
    return origin;
}
