#pragma once
// What the General and Appearance tabs of the preferences show for the settings, and how their
// texts go back into the settings on Apply. No validation: numbers are read as C's atoi and atof
// read them (0 when there is no number).
#include "core/settings/AppSettings.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// The texts of the General tab. The name is in escaped form (see EscapedText.h).
struct GeneralPreferenceTexts {
    std::string name;       // yourName
    std::string smoothing;  // smoothingWindowSize, "%d" when above 0, else empty
    std::string flattening; // flatteningWindowSize, likewise
    std::string percentage; // backgroundRemovalPercentage x 100, "%.0f" when above 0, else empty
    std::string gain;       // cameraGain, e- per ADU, "%.2f"
    std::string readNoise;  // cameraReadNoise, e-, "%.2f"
};

// Each General field takes at most this many characters.
inline constexpr int kGeneralFieldMaxLength = 63;

GeneralPreferenceTexts GeneralPreferenceTextsOf(const AppSettings& settings);

// Stores the texts: the name cut to the field (63 bytes) between whole characters and escapes,
// the two windows as integers, the percentage divided by 100 as the fraction. The camera's gain
// and read noise divide the samples' noise, so a gain that is not a number above 0, or a read
// noise that is not a number of 0 or more, leaves the setting as it was.
void ApplyGeneralPreferences(const GeneralPreferenceTexts& texts, AppSettings& settings);

// Items of the two read-only combo boxes of the Appearance tab.
inline constexpr std::array<const char*, 2> kLineThicknessItems = {"1", "2"};
inline constexpr std::array<const char*, 2> kReferenceLineDisplayItems = {"Vertical line", "Arrow"};

// Item selected for a stored line width: its "%d" text among the items, the first item when it
// is not there or the width is 0 or less.
std::size_t LineThicknessSelection(int width);
// Item selected for a stored display text, compared without regard to letter case; the first
// item when it is not there.
std::size_t ReferenceLineDisplaySelection(std::string_view text);

// The ten display colours in the order of the Appearance grid, with their labels.
struct DisplayColourField {
    const char* label;
    ColourBytes AppSettings::*field;
};
inline constexpr std::size_t kDisplayColourCount = 10;
extern const std::array<DisplayColourField, kDisplayColourCount> kDisplayColourFields;

// A colour picker's "%d %d %d" text with alpha 255 appended, read with ParseColourBytes.
ColourBytes ColourFromRgbText(const std::string& rgb);

// The Appearance tab's values: the two combo texts and the ten pickers' "r g b" texts in the
// order of kDisplayColourFields. Every colour is stored with alpha 255.
struct AppearancePreferenceTexts {
    std::string lineThickness;
    std::string referenceLineDisplay;
    std::array<std::string, kDisplayColourCount> colours;
};

void ApplyAppearancePreferences(const AppearancePreferenceTexts& texts, AppSettings& settings);
