#pragma once
// A settings colour (red, green, blue, alpha bytes) as a toolkit colour.
#include "core/base/Colour.h"

#include <wx/colour.h>

wxColour ColourFromBytes(const ColourBytes& bytes);
