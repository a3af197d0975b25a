/*
 * Checks the text helpers behind the graph: title and object name, capacity cuts, the header date,
 * the subtitle, axis titles, notes and the cursor readout. It also checks the context-menu item
 * lists built for each axis mode and each set of open tool dialogs. Every check compares exact
 * strings or lists, so any change to separators, padding, decimals or limits fails here.
 */
#include "core/graph/GraphGeometry.h"
#include "core/graph/GraphMenu.h"
#include "core/graph/GraphText.h"

#include <gtest/gtest.h>

namespace {

TEST(GraphText, TitleAndObjectName) {
    EXPECT_EQ(GraphObjectName(""), "Spectrum");
    EXPECT_EQ(GraphTitle(GraphObjectName("Vega"), "A0V"), "Vega - A0V");
    EXPECT_EQ(GraphTitle("Vega", ""), "Vega");
    // A name longer than its limit is cut to 63 bytes.
    EXPECT_EQ(GraphObjectName(std::string(100, 'x')).size(), 63u);
}

// With capacity 31, the 31st byte would be the first half of the two-byte UTF-8 sequence, so the
// cut backs off to 30 bytes. With 32, both bytes fit and the accented letter is kept.
TEST(GraphText, CutNeverSplitsACharacter) {
    const std::string text = std::string(30, 'a') + "\xC3\xA9" + "zz"; // e-acute at 30..31
    EXPECT_EQ(CutToCapacity(text, 31), std::string(30, 'a'));
    EXPECT_EQ(CutToCapacity(text, 32), std::string(30, 'a') + "\xC3\xA9");
    EXPECT_EQ(CutToCapacity("short", 31), "short");
}

// Invalid input gives an empty string, not an error. Rejected are a month past 12, a day past the
// month's length, a leap day in a century year not divisible by 400, a five-digit year and text
// that is no date. A leap day in a year divisible by 400 is accepted.
TEST(GraphText, DateHeader) {
    const struct {
        const char* iso;
        const char* shown;
    } cases[] = {{"2023-03-05", "Mar 05, 2023"},
                 {"2024-02-29", "Feb 29, 2024"},
                 {"2023-02-30", ""},
                 {"2023-02-29", ""},
                 {"1900-02-29", ""},
                 {"2000-02-29", "Feb 29, 2000"},
                 {"2023-13-01", ""},
                 {"", ""},
                 {"2023-12-31", "Dec 31, 2023"},
                 {"yesterday", ""},
                 {"2023-04-31", ""},
                 {"10000-01-01", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(GraphDateText(c.iso), c.shown) << c.iso;
}

// Empty parts are skipped rather than joined. The dispersion is added with two decimals only when
// the flag is set and the value is nonzero, and even alone it keeps its leading separator.
TEST(GraphText, SubtitleJoinsGearAndAddsTheDispersion) {
    EXPECT_EQ(GraphSubtitle("", "", "", "", true, 2.5f), " - 2.50 A/px");
    EXPECT_EQ(GraphSubtitle("", "", "", "", false, 2.5f), "");
    EXPECT_EQ(GraphSubtitle("Ann", "SA100", "", "ASI178", true, 0.0f), "Ann - SA100 - ASI178");
    EXPECT_EQ(GraphSubtitle("", "SA100", "C8", "", true, 10.0f), "SA100 - C8 - 10.00 A/px");
    EXPECT_EQ(GraphProgramText(), "Starlume 1.10");
}

TEST(GraphText, AxisTitlesNotesAndReadout) {
    EXPECT_EQ(GraphAxisTitle(true), "Wavelength (A)");
    EXPECT_EQ(GraphAxisTitle(false), "Pixels");
    EXPECT_EQ(GraphNotesText(""), "");
    EXPECT_EQ(GraphNotesText("clouds"), "Notes: clouds");
    EXPECT_EQ(ReadoutXText(42.2f, false), "00042 px");
    // The readout names the column the calibration pick takes: the nearest one.
    for (const float x : {146.5f, 146.7f, 147.4f, 147.0f}) {
        EXPECT_EQ(ReadoutXText(x, false), "00147 px") << x;
        EXPECT_EQ(NearestPixel(x), 147) << x;
    }
    // The value is rounded to the nearest whole pixel, so -2.6 becomes -3. The minus sign takes
    // one of the five characters, leaving four zero-padded digits.
    EXPECT_EQ(ReadoutXText(-2.6f, false), "-0003 px");
    EXPECT_EQ(NearestPixel(-2.6f), -3);
    EXPECT_EQ(ReadoutXText(6562.8f, true), "06563 A");
    EXPECT_EQ(ReadoutYText(1234.4f), "01234");
}

// In pixel mode, the four calibration items become two generic ones once all three dialogs are
// open. In wavelength mode, the second flag adds the IR pair and the third adds the Doppler pair;
// IR wins when both are set, and the first flag alone adds nothing.
TEST(GraphMenuItems, PerModeAndOpenDialogs) {
    using Items = std::vector<GraphMenuItem>;
    const GraphMenuItem sep{ID_GRAPH_SEPARATOR, ""};
    const GraphMenuItem left{ID_GRAPH_DISPLAY_LEFT, "Set lefthand wavelength to start display"};
    const GraphMenuItem right{ID_GRAPH_DISPLAY_RIGHT, "Set righthand wavelength to end display"};
    const GraphMenuItem reset{ID_GRAPH_RESET_RANGE, "Reset wavelength range"};
    const GraphMenuItem from{ID_GRAPH_MEASURE_FROM, "Measure from here"};
    const GraphMenuItem to{ID_GRAPH_MEASURE_TO, "Measure to here"};
    const GraphMenuItem irStart{ID_GRAPH_IR_START, "Set start wavelength for IR response curve"};
    const GraphMenuItem irStop{ID_GRAPH_IR_STOP, "Set stop wavelength for IR response curve"};
    const GraphMenuItem shifted{ID_GRAPH_DOPPLER_SHIFTED,
                                "Set the shifted wavelength for Doppler shift calculation"};
    const GraphMenuItem rest{ID_GRAPH_DOPPLER_REST,
                             "Set the rest wavelength for Doppler shift calculation"};
    const struct {
        bool wavelength;
        OpenToolDialogs open;
        Items items;
    } cases[] = {
        {false,
         {},
         {{ID_GRAPH_CALIBRATION_POINT_1, "Add as 1st calibration point"},
          {ID_GRAPH_CALIBRATION_POINT_2, "Add as 2nd calibration point"},
          {ID_GRAPH_CALIBRATION_CENTRE_1, "Add as 1st calibration point at the line centre"},
          {ID_GRAPH_CALIBRATION_CENTRE_2, "Add as 2nd calibration point at the line centre"}}},
        {false,
         {true, true, true},
         {{ID_GRAPH_CALIBRATION_POINT_1, "Add a calibration point"},
          {ID_GRAPH_CALIBRATION_CENTRE_1, "Add a calibration point at the line centre"}}},
        {true, {}, {sep, left, right, reset, sep, from, to}},
        {true, {true, false, false}, {sep, left, right, reset, sep, from, to}},
        {true, {false, true, false}, {irStart, irStop, sep, left, right, reset, sep, from, to}},
        {true, {false, true, true}, {irStart, irStop, sep, left, right, reset, sep, from, to}},
        {true, {false, false, true}, {shifted, rest, sep, left, right, reset, sep, from, to}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GraphMenuItems(c.wavelength, c.open), c.items);
}

} // namespace
