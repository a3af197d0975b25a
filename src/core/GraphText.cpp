/*
 * Builds the strings drawn on the graph: title, subtitle, date, notes, axis title and cursor
 * readouts. Each function works only on its arguments and shares no state with the others.
 */
#include "core/GraphText.h"

#include "core/Version.h"

#include <cstdio>

// Capacity counts bytes; a cut that lands inside a character drops the whole character.
std::string CutToCapacity(const std::string& text, std::size_t capacity) {
    if (text.size() <= capacity)
        return text;
    std::size_t end = capacity;
    // Back off over UTF-8 continuation bytes so no character is split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u)
        --end;
    return text.substr(0, end);
}

std::string GraphObjectName(const std::string& text) {
    // An empty name becomes "Spectrum"; any other name is cut to kObjectNameCapacity bytes.
    return text.empty() ? std::string("Spectrum") : CutToCapacity(text, kObjectNameCapacity);
}

std::string GraphTitle(const std::string& objectName, const std::string& spectralType) {
    if (spectralType.empty())
        return objectName;
    return objectName + " - " + spectralType;
}

namespace {

bool IsLeapYear(int year) {
    // A year divisible by 100 is a leap year only when it is also divisible by 400.
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

// Gregorian calendar day with a four-digit year (0 to 9999).
bool IsCalendarDay(int year, int month, int day) {
    if (day < 1 || year < 0 || year > 9999 || month < 1 || month > 12)
        return false;
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int last = (month == 2 && IsLeapYear(year)) ? 29 : kDays[month - 1];
    return day <= last;
}

} // namespace

std::string GraphDateText(const std::string& isoDate) {
    int year = 0;
    int month = 0;
    int day = 0;
    // Text that is not three dash-separated numbers, or that names no real day, gives an empty
    // string.
    if (std::sscanf(isoDate.c_str(), "%d-%d-%d", &year, &month, &day) != 3 ||
        !IsCalendarDay(year, month, day))
        return std::string();
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[32];
    // Month 3 and day 7 print as "Mar 07" followed by the year padded to four digits.
    std::snprintf(text, sizeof text, "%s %02d, %04d", kMonths[month - 1], day, year);
    return text;
}

std::string GraphProgramText() {
    return std::string(starlume::kProgramName) + " " + starlume::kVersion;
}

std::string GraphSubtitle(const std::string& yourName, const std::string& optics,
                          const std::string& scope, const std::string& camera, bool wavelengthMode,
                          float dispersion) {
    std::string text = yourName;
    // Empty parts are skipped; a " - " goes only between parts, so an empty name does not start
    // the text with a separator.
    for (const std::string* item : {&optics, &scope, &camera}) {
        if (item->empty())
            continue;
        if (!text.empty())
            text += " - ";
        text += *item;
    }
    if (wavelengthMode && dispersion > 0.0f) {
        char part[64];
        // Example: dispersion 1.234 appends " - 1.23 A/px".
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
    // Zero-padded to width five with no decimals: 42.6 gives "00043 px", and -3 gives "-0003".
    std::snprintf(text, sizeof text, "%05.0f %s", static_cast<double>(value),
                  wavelengthMode ? "A" : "px");
    return text;
}

std::string ReadoutYText(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%05.0f", static_cast<double>(value));
    return text;
}
