#pragma once
// Display colours as four bytes, and their text form in the settings file: the four values as
// decimal integers separated by single spaces, red first and alpha last ("200 0 0 255").
// The window layer turns the bytes into a toolkit colour from the four public members.
#include <cstdint>
#include <string>

struct ColourBytes {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;
};

inline bool operator==(const ColourBytes& a, const ColourBytes& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}
inline bool operator!=(const ColourBytes& a, const ColourBytes& b) {
    return !(a == b);
}

// Reads up to four white-space separated integers. Red, green and blue are the low 8 bits of
// the first three (300 gives 44); alpha is the low 8 bits of the fourth when it is greater
// than 0 and 255 otherwise ("0 0 0 0" is opaque black). A missing colour component is 0, a
// missing alpha 255.
ColourBytes ParseColourBytes(const char* text);

// "%d %d %d %d" of the four bytes.
std::string FormatColourBytes(const ColourBytes& colour);
