#include "core/WindowInputs.h"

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

TEST(WindowInputs, NumbersAreTheLeadingPart) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"6563 - H alpha", 6563.0}, {"0 - Zero order", 0.0}, {"8.51", 8.51}, {"NL", 0.0}, {"", 0.0},
        {"  -12.5x", -12.5}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.value) << c.text;
}

TEST(WindowInputs, CalibrationEntriesStartWithTheValue) {
    EXPECT_EQ(CalibrationEntryText("6563", "H alpha"), "6563 - H alpha");
    EXPECT_EQ(CalibrationEntryText("5890", ""), "5890");
    EXPECT_DOUBLE_EQ(LeadingNumber(CalibrationEntryText("4861.3", "H beta")), 4861.3);
}
