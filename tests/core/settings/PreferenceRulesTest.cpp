/*
 * Tests for the rules that turn AppSettings into the texts of the general and appearance
 * preference pages and back. `GeneralPreferenceTextsOf` formats the fields,
 * `ApplyGeneralPreferences` and `ApplyAppearancePreferences` parse them into the settings, and the
 * selection helpers map stored values to combo-box items.
 */
#include "core/settings/PreferenceRules.h"

#include <gtest/gtest.h>

#include <cstring>

// A window size of 0 or below is shown as an empty text. The fraction is shown as a whole
// percentage, so 0.857 shows as "86", and applying the unedited texts stores 0.86. A negative
// fraction shows as empty and is applied as 0.
TEST(PreferenceRules, GeneralTextsAndApply) {
    struct Case {
        std::int32_t window;
        float fraction;
        const char* windowText;
        const char* percentText;
        float appliedFraction; // after Apply without editing
    };
    const Case cases[] = {
        {10, 0.85f, "10", "85", 0.85f},
        {1, 0.857f, "1", "86", 0.86f},
        {0, 0.0f, "", "", 0.0f},
        {-5, -0.5f, "", "", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windowText);
        AppSettings settings;
        std::strcpy(settings.yourName, "Ann");
        settings.smoothingWindowSize = c.window;
        settings.flatteningWindowSize = c.window;
        settings.backgroundRemovalPercentage = c.fraction;
        const GeneralPreferenceTexts texts = GeneralPreferenceTextsOf(settings);
        EXPECT_EQ("Ann", texts.name);
        EXPECT_EQ(c.windowText, texts.smoothing);
        EXPECT_EQ(c.windowText, texts.flattening);
        EXPECT_EQ(c.percentText, texts.percentage);
        ApplyGeneralPreferences(texts, settings);
        EXPECT_FLOAT_EQ(c.appliedFraction, settings.backgroundRemovalPercentage);
    }
}

// Only a leading number is read. " 7px" gives 7. "12.5" gives window 12 but percentage 12.5, which
// is stored as 0.125. "99999999999" clamps the windows to the int32 maximum, while the fraction is
// stored as the number divided by 100.
TEST(PreferenceRules, GeneralApplyReadsLeadingNumbers) {
    struct Case {
        const char* text;
        std::int32_t window;
        float fraction;
    };
    const Case cases[] = {
        {"12", 12, 0.12f},
        {" 7px", 7, 0.07f},
        {"abc", 0, 0.0f},
        {"", 0, 0.0f},
        {"-3", -3, -0.03f},
        {"12.5", 12, 0.125f},
        {"99999999999", 2147483647, 999999999.99f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AppSettings settings;
        // The name, then the same text for both window sizes and the percentage, then two empty
        // texts.
        ApplyGeneralPreferences({"n", c.text, c.text, c.text, "", ""}, settings);
        EXPECT_EQ(c.window, settings.smoothingWindowSize);
        EXPECT_EQ(c.window, settings.flatteningWindowSize);
        EXPECT_FLOAT_EQ(c.fraction, settings.backgroundRemovalPercentage);
    }
}

// 62 letters plus the two-byte escape "\'" make 64 bytes. The stored name drops the whole escape
// instead of keeping its backslash alone.
TEST(PreferenceRules, LongEscapedNameIsCutBetweenEscapes) {
    AppSettings settings;
    // 62 letters then an apostrophe: the escape "\'" would end at byte 64.
    ApplyGeneralPreferences({std::string(62, 'a') + "\\'", "", "", "", "", ""}, settings);
    EXPECT_EQ(std::string(62, 'a'), settings.yourName);
    // A shorter name keeps its escape, its double space and its angle brackets exactly as typed.
    ApplyGeneralPreferences({"O\\'Brien  < obs > ", "", "", "", "", ""}, settings);
    EXPECT_STREQ("O\\'Brien  < obs > ", settings.yourName);
}

TEST(PreferenceRules, ComboSelections) {
    struct WidthCase {
        int width;
        std::size_t item;
    };
    // Only width 2 selects item 1; 1, 3, 0 and negative widths all select item 0.
    for (const WidthCase& c : {WidthCase{1, 0}, {2, 1}, {3, 0}, {0, 0}, {-2, 0}}) {
        EXPECT_EQ(c.item, LineThicknessSelection(c.width)) << c.width;
    }
    struct DisplayCase {
        const char* text;
        std::size_t item;
    };
    // "Arrow" matches in any case and selects item 1; "arrows", an empty text or anything else
    // selects item 0.
    for (const DisplayCase& c :
         {DisplayCase{"Vertical line", 0}, {"Arrow", 1}, {"ARROW", 1}, {"arrows", 0}, {"", 0}}) {
        EXPECT_EQ(c.item, ReferenceLineDisplaySelection(c.text)) << c.text;
    }
}

TEST(PreferenceRules, AppearanceApplyStoresOpaqueColours) {
    AppSettings settings;
    settings.spectrumLineWidth = 3;
    settings.textColor = {1, 2, 3, 128};
    AppearancePreferenceTexts texts;
    texts.lineThickness = kLineThicknessItems[LineThicknessSelection(3)];
    texts.referenceLineDisplay = "Arrow";
    for (std::size_t i = 0; i < kDisplayColourCount; ++i) {
        texts.colours[i] = std::to_string(i) + " 20 30";
    }
    // Field 9, the text colour, is given the same RGB it already had; only its alpha changes, from
    // 128 to 255.
    texts.colours[9] = "1 2 3";
    ApplyAppearancePreferences(texts, settings);
    EXPECT_EQ(1, settings.spectrumLineWidth);
    EXPECT_STREQ("Arrow", settings.referenceLineDisplay);
    EXPECT_EQ((ColourBytes{0, 20, 30, 255}), settings.marginColor);
    EXPECT_EQ((ColourBytes{1, 20, 30, 255}), settings.graphBackgroundColor);
    EXPECT_EQ((ColourBytes{6, 20, 30, 255}), settings.referenceLineColor);
    EXPECT_EQ((ColourBytes{7, 20, 30, 255}), settings.instrumentResponseColor);
    EXPECT_EQ((ColourBytes{1, 2, 3, 255}), settings.textColor) << "alpha 128 becomes 255";
    EXPECT_STREQ("Margin color", kDisplayColourFields[0].label);
    EXPECT_STREQ("Text", kDisplayColourFields[9].label);
}
