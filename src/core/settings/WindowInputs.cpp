/*
 * Pure helpers behind the main window's boxes, lists and window placement.
 */
#include "core/settings/WindowInputs.h"

std::string FlattenNotes(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c == '\n' || c == '\r')
            c = ' ';
    return out;
}

int ChooseDefaultEntry(const std::vector<std::string>& entries, const std::string& wanted) {
    if (entries.empty())
        return -1;
    if (!wanted.empty())
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == wanted)
                return static_cast<int>(i);
    return 0;
}

int StartInside(int start, int length, int areaStart, int areaLength) {
    // long long keeps areaStart + areaLength and placed + length from overflowing int.
    const long long end = static_cast<long long>(areaStart) + areaLength;
    long long placed = start;
    if (placed + length > end)
        placed = end - length;
    // Start 50, length 300, area [0, 200): moved back to -100, then raised to 0.
    if (placed < areaStart)
        placed = areaStart;
    return static_cast<int>(placed);
}
