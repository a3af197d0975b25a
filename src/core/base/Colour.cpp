/*
 * Parses and formats the settings-file colour text, reading integers with ScanInt and keeping only
 * the low byte of each.
 */
#include "core/base/Colour.h"

#include "core/base/TextFiles.h"

namespace {

// The integer as a C "%d" conversion stores it: the low 32 bits of the number read.
std::int32_t AsScannedInt(long long value) {
    // A number past 32 bits wraps: 4294967596 becomes 300.
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<unsigned long long>(value)));
}

std::uint8_t LowByte(std::int32_t value) {
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu);
}

} // namespace

ColourBytes ParseColourBytes(const char* text) {
    std::int32_t values[4] = {0, 0, 0, 0};
    int read = 0;
    const char* cursor = text != nullptr ? text : "";
    // Stops at the first text that is not an integer; components not read stay 0.
    while (read < 4) {
        long long value = 0;
        if (!ScanInt(cursor, value)) {
            break;
        }
        values[read++] = AsScannedInt(value);
    }
    ColourBytes colour;
    colour.red = LowByte(values[0]);
    colour.green = LowByte(values[1]);
    colour.blue = LowByte(values[2]);
    // A fourth value of 256 is positive but its low byte is 0, so alpha comes out 0.
    colour.alpha = read == 4 && values[3] > 0 ? LowByte(values[3]) : 255;
    return colour;
}

std::string FormatColourBytes(const ColourBytes& colour) {
    // to_string promotes each uint8_t to an int, so the bytes print as numbers and not as
    // characters.
    return std::to_string(colour.red) + ' ' + std::to_string(colour.green) + ' ' +
           std::to_string(colour.blue) + ' ' + std::to_string(colour.alpha);
}
