/*
 * Builds the graph's header, axis and readout texts from plain settings values: object name and
 * title, the date line, program name, the observer and gear subtitle, notes, and the zero-padded
 * cursor readouts. Each function is independent and returns a fresh string.
 */
#include "core/graph/GraphText.h"

#include "core/base/Dates.h"
#include "core/base/FixedText.h"
#include "core/base/Version.h"
#include "core/graph/GraphGeometry.h"

#include <cstdio>

std::string CutToCapacity(const std::string& text, std::size_t capacity) {
    return text.substr(0, Utf8PrefixLength(text, capacity));
}

std::string GraphObjectName(const std::string& text) {
    return text.empty() ? std::string("Spectrum") : CutToCapacity(text, kObjectNameCapacity);
}

std::string GraphTitle(const std::string& objectName, const std::string& spectralType) {
    if (spectralType.empty())
        return objectName;
    return objectName + " - " + spectralType;
}

std::string GraphDateText(const std::string& isoDate) {
    CalendarDay day;
    // A nonzero result from ParseIsoDate means the text is not a date, so no date line is shown.
    if (ParseIsoDate(isoDate.c_str(), day) != 0)
        return std::string();
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[32];
    // The month indexes the table as month - 1, so it relies on months 1 to 12; "2023-03-05" gives
    // kMonths[2] and "Mar 05, 2023".
    std::snprintf(text, sizeof text, "%s %02d, %04d", kMonths[day.month - 1], day.day, day.year);
    return text;
}

std::string GraphProgramText() {
    return std::string(starlume::kProgramName) + " " + starlume::kVersion;
}

std::string GraphSubtitle(const std::string& yourName, const std::string& optics,
                          const std::string& scope, const std::string& camera, bool wavelengthMode,
                          float dispersion) {
    std::string text = yourName;
    // Empty items are skipped and the separator only goes between present parts: no name, no
    // optics, scope "C8", camera "X" gives "C8 - X".
    for (const std::string* item : {&optics, &scope, &camera}) {
        if (item->empty())
            continue;
        if (!text.empty())
            text += " - ";
        text += *item;
    }
    // A zero, negative or NaN dispersion fails the test and adds nothing; 2.5 gives " - 2.50
    // A/px".
    if (wavelengthMode && dispersion > 0.0f) {
        char part[64];
        std::snprintf(part, sizeof part, " - %.2f A/px", static_cast<double>(dispersion));
        text += part;
    }
    return text;
}

std::string GraphNotesText(const std::string& notes) {
    return notes.empty() ? std::string() : "Notes: " + notes;
}

std::string GraphAxisTitle(bool wavelengthMode) {
    return wavelengthMode ? "Wavelength (A)" : "Pixels";
}

std::string ReadoutXText(float value, bool wavelengthMode) {
    char text[64];
    // The width of five pads with zeros, so 6563.4 reads "06563 A"; a negative value keeps its
    // sign inside the width, -12 giving "-0012".
    if (wavelengthMode)
        std::snprintf(text, sizeof text, "%05.0f A", static_cast<double>(value));
    else
        std::snprintf(text, sizeof text, "%05d px", NearestPixel(value));
    return text;
}

std::string ReadoutYText(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%05.0f", static_cast<double>(value));
    return text;
}
