/*
 * Copies the four colour bytes, alpha included, into a toolkit colour.
 */
#include "views/ColourFromBytes.h"

wxColour ColourFromBytes(const ColourBytes& bytes) {
    return wxColour(bytes.red, bytes.green, bytes.blue, bytes.alpha);
}
