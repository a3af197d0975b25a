// Cutting text to the fixed fields and line buffers: never inside a UTF-8 character, so a long
// name or comment with accents stays valid text for the toolkit (which drops invalid UTF-8
// whole) after a save and a reload.
#include "core/base/FixedText.h"
#include "core/base/IniFile.h"
#include "core/base/TextFiles.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

} // namespace

TEST(FixedText, CutsNeverSplitACharacter) {
    const struct {
        std::string text;
        std::size_t limit;
        std::size_t length;
    } cases[] = {
        {"abc", 5, 3},
        {"abcdef", 4, 4},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 5, 4},          // e-acute x 3: cut before the third
        {"a\xC3\xA9", 2, 1},                         // before the e-acute
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 6, 4},  // two 4-byte characters
        {"\xF0\x9F\x98\x80", 3, 0},                  // the only character does not fit
        {std::string(6, '\x80'), 2, 2},              // not UTF-8: a plain cut
        {"\xC3\xA9" + std::string(5, '\x80'), 5, 5}, // at most three bytes given back
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8PrefixLength(c.text, c.limit), c.length) << c.text << " / " << c.limit;
    }
    char field[8];
    CopyText(field, Repeat("\xC3\xA9", 4)); // 8 bytes into 7
    EXPECT_EQ(std::string(field), Repeat("\xC3\xA9", 3));
}

TEST(FixedText, SettingsAndLongLinesKeepWholeCharacters) {
    TempDir dir;
    IniFile ini(dir.file("s.ini"));
    ASSERT_EQ(ini.SetString("GENERAL", "yourName", Repeat("\xC3\xA9", 200).c_str()), 0);
    EXPECT_EQ(ini.GetString("GENERAL", "yourName", ""),
              Repeat("\xC3\xA9", (IniEntry::kValueSize - 1) / 2));

    const std::vector<TextLine> lines = SplitLines("a" + Repeat("\xC3\xA9", 200) + "\r\nb\r\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].wasCut);
    EXPECT_EQ(lines[0].text, "a" + Repeat("\xC3\xA9", 127));
    EXPECT_EQ(lines[1].text, "b");
}
