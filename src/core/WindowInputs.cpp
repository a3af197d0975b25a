/*
 * Helpers for window inputs: flattening note text onto one line, picking a list's default entry,
 * reading a leading number and composing calibration entry texts.
 */
#include "core/WindowInputs.h"

#include <locale>
#include <sstream>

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

// Independent of the C locale (the toolkit may set one with a decimal comma).
double LeadingNumber(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double value = 0.0;
    // A failed read, such as text that starts with a letter, gives 0.
    if (!(in >> value))
        return 0.0;
    return value;
}

std::string CalibrationEntryText(const std::string& value, const std::string& name) {
    return name.empty() ? value : value + " - " + name;
}
