#include "core/settings/WindowInputs.h"

#include <gtest/gtest.h>

TEST(WindowInputs, NotesBecomeOneLine) {
    EXPECT_EQ(FlattenNotes("seeing 3\r\nthin clouds\nmoon"), "seeing 3  thin clouds moon");
    EXPECT_EQ(FlattenNotes(""), "");
}

TEST(WindowInputs, DefaultEntrySelection) {
    const std::vector<std::string> optics{"SA100", "SA200", "LHIRES"};
    EXPECT_EQ(ChooseDefaultEntry(optics, "SA200"), 1);
    EXPECT_EQ(ChooseDefaultEntry(optics, ""), 0);
    EXPECT_EQ(ChooseDefaultEntry(optics, "Not there"), 0);
    EXPECT_EQ(ChooseDefaultEntry(optics, "sa200"), 0); // names compare exactly
    EXPECT_EQ(ChooseDefaultEntry({}, "SA200"), -1);
}

TEST(WindowInputs, WindowStartInsideTheScreen) {
    const struct {
        int start, length, areaStart, areaLength, expected;
    } cases[] = {
        {50, 1200, 0, 1280, 50},       // fits where it is
        {50, 1269, 0, 1280, 11},       // slides left just enough
        {50, 1305, 0, 1280, 0},        // wider than the screen: starts at its edge
        {50, 700, 0, 1024, 50},        // heights alike
        {-30, 400, 0, 1280, 0},        // never before the area
        {1400, 400, 1280, 1920, 1400}, // a second screen to the right
        {3000, 400, 1280, 1920, 2800},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartInside(c.start, c.length, c.areaStart, c.areaLength), c.expected)
            << c.start << " " << c.length;
}
