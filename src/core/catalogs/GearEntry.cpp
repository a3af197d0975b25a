/*
 * Checks a gear description from the entry dialog; an empty return means it was accepted and
 * `stored` now holds the text cut by CutEscapedText.
 */
#include "core/catalogs/GearEntry.h"

#include "core/base/EscapedText.h"

std::string CheckGearDescription(const std::string& escaped, std::string& stored) {
    if (escaped.empty()) {
        return "You must enter a description";
    }
    if (escaped.find('"') != std::string::npos) {
        return "Sorry but this description cannot contain double quote characters.";
    }
    stored = CutEscapedText(escaped, kGearNameCapacity);
    return std::string();
}
