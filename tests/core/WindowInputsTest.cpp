/*
 * Checks two window-input helpers: FlattenNotes turns each carriage return and each line feed into
 * one space, so a CR-LF pair leaves two spaces, and ChooseDefaultEntry returns a name's index in a
 * list.
 */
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
    // An empty list has no entry to fall back on, so the result is -1 rather than 0.
    EXPECT_EQ(ChooseDefaultEntry({}, "SA200"), -1);
}
