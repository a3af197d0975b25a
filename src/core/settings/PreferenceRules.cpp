/*
 * Converts between AppSettings and the texts shown in the preference dialogs.
 * GeneralPreferenceTextsOf fills the general page's boxes, and ApplyGeneralPreferences parses them
 * back, keeping the old camera values when a box does not hold a valid number.
 * kDisplayColourFields pairs each colour caption with its AppSettings member, and
 * ApplyAppearancePreferences walks it by index, so the dialog's colour texts must follow the
 * table's order. The selection helpers map stored values to list positions, falling back to the
 * first item.
 */
#include "core/settings/PreferenceRules.h"

#include "core/base/EscapedText.h"
#include "core/base/FixedText.h"
#include "core/base/TextFiles.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace {

// A finite number, surrounding blanks allowed, nothing else.
bool ReadCameraNumber(const std::string& text, double& value) {
    // strtod skips leading blanks itself; after the number only spaces and tabs may follow. "1.5 "
    // is accepted, while "1.5x" and "1e39" (beyond float range) are rejected.
    const char* begin = text.c_str();
    char* end = nullptr;
    value = std::strtod(begin, &end);
    if (end == begin)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    return *end == '\0' && std::isfinite(value) && std::fabs(value) <= FLT_MAX;
}

// Zero or a negative value shows as an empty box.
std::string PositiveInt(std::int32_t value) {
    return value > 0 ? std::to_string(value) : std::string();
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Case is ignored; text matching no item selects index 0, the first item.
template <std::size_t N>
std::size_t FindItem(const std::array<const char*, N>& items, std::string_view text) {
    for (std::size_t i = 0; i < N; ++i) {
        if (EqualIgnoringCase(items[i], text)) {
            return i;
        }
    }
    return 0;
}

} // namespace

// The position in this table is also the index into AppearancePreferenceTexts::colours.
const std::array<DisplayColourField, kDisplayColourCount> kDisplayColourFields = {{
    {"Margin color", &AppSettings::marginColor},
    {"Graph background color", &AppSettings::graphBackgroundColor},
    {"Axes", &AppSettings::axisColor},
    {"Raw spectrum", &AppSettings::rawSpectrumColor},
    {"Calibrated spectrum", &AppSettings::calibratedSpectrumColor},
    {"Reference spectra", &AppSettings::referenceSpectrumColor},
    {"Reference lines", &AppSettings::referenceLineColor},
    {"Instrument response", &AppSettings::instrumentResponseColor},
    {"Corrected spectrum", &AppSettings::correctedSpectrumColor},
    {"Text", &AppSettings::textColor},
}};

GeneralPreferenceTexts GeneralPreferenceTextsOf(const AppSettings& settings) {
    GeneralPreferenceTexts texts;
    texts.name = std::string(FieldText(settings.yourName));
    texts.smoothing = PositiveInt(settings.smoothingWindowSize);
    texts.flattening = PositiveInt(settings.flatteningWindowSize);
    // A fraction of 0.85 is shown as "85"; zero or less leaves the box empty.
    if (settings.backgroundRemovalPercentage > 0.0f) {
        texts.percentage =
            FormatFixed(static_cast<double>(settings.backgroundRemovalPercentage) * 100.0, 0);
    }
    texts.gain = FormatFixed(settings.cameraGain, 2);
    texts.readNoise = FormatFixed(settings.cameraReadNoise, 2);
    return texts;
}

void ApplyGeneralPreferences(const GeneralPreferenceTexts& texts, AppSettings& settings) {
    // The escaped name can be longer than the 63 characters typed; it is cut where it still
    // unescapes cleanly.
    CopyText(settings.yourName, CutEscapedText(texts.name, sizeof settings.yourName - 1));
    settings.smoothingWindowSize = ParseLeadingInt(texts.smoothing.c_str());
    settings.flatteningWindowSize = ParseLeadingInt(texts.flattening.c_str());
    // "85" becomes 0.85, the inverse of the display above.
    settings.backgroundRemovalPercentage =
        NarrowToFloat(ParseLeadingDouble(texts.percentage.c_str()) / 100.0);
    double gain = 0.0;
    // A rejected or non-positive gain leaves the previous gain in place.
    if (ReadCameraNumber(texts.gain, gain) && gain > 0.0)
        settings.cameraGain = NarrowToFloat(gain);
    double readNoise = 0.0;
    // Read noise may be zero, unlike the gain; a rejected text keeps the previous value.
    if (ReadCameraNumber(texts.readNoise, readNoise) && readNoise >= 0.0)
        settings.cameraReadNoise = NarrowToFloat(readNoise);
}

std::size_t LineThicknessSelection(int width) {
    // The width is matched as text, so 2 looks for the item "2"; zero or less selects the first
    // item.
    return width > 0 ? FindItem(kLineThicknessItems, std::to_string(width)) : 0;
}

std::size_t ReferenceLineDisplaySelection(std::string_view text) {
    return FindItem(kReferenceLineDisplayItems, text);
}

ColourBytes ColourFromRgbText(const std::string& rgb) {
    // Appends an opaque alpha: "200 0 0" is parsed as "200 0 0 255".
    return ParseColourBytes((rgb + " 255").c_str());
}

void ApplyAppearancePreferences(const AppearancePreferenceTexts& texts, AppSettings& settings) {
    settings.spectrumLineWidth = ParseLeadingInt(texts.lineThickness.c_str());
    CopyText(settings.referenceLineDisplay, texts.referenceLineDisplay);
    for (std::size_t i = 0; i < kDisplayColourCount; ++i) {
        // Writes through the member pointer, so the i-th text sets the i-th table member.
        settings.*kDisplayColourFields[i].field = ColourFromRgbText(texts.colours[i]);
    }
}
