#include "core/base/EscapedText.h"
#include "core/catalogs/GearEntry.h"

#include <gtest/gtest.h>

TEST(EscapedText, EscapeAndUnescapeTables) {
    struct Case {
        const char* plain;
        const char* escaped;
    };
    const Case cases[] = {
        {"", ""},
        {"plain text 123", "plain text 123"},
        {"it's", "it\\'s"},
        {"a\\b", "a\\\\b"},
        {"\\'", "\\\\\\'"},
        {"x<y", "x < y"},
        {"x < y", "x  <  y"},
        {"<>", " <  > "},
        {"O'Brien <obs>", "O\\'Brien  < obs > "},
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.escaped, EscapeText(c.plain)) << c.plain;
        EXPECT_EQ(c.plain, UnescapeText(c.escaped)) << c.escaped;
    }
}

TEST(EscapedText, AnyTextComesBackUnchanged) {
    // Every text of up to five characters over the characters that matter.
    const std::string alphabet = "\\'<> a";
    std::string text;
    int checked = 0;
    auto visit = [&](auto& self, std::size_t depth) -> void {
        const std::string escaped = EscapeText(text);
        ASSERT_EQ(text, UnescapeText(escaped)) << "'" << text << "'";
        // A store that trims its values keeps a name without outer blanks unchanged.
        const std::size_t first = escaped.find_first_not_of(' ');
        const std::string trimmed =
            first == std::string::npos
                ? std::string()
                : escaped.substr(first, escaped.find_last_not_of(' ') - first + 1);
        if (!text.empty() && text.front() != ' ' && text.back() != ' ') {
            ASSERT_EQ(text, UnescapeText(trimmed)) << "'" << trimmed << "'";
        }
        ++checked;
        if (depth == 5) {
            return;
        }
        for (char c : alphabet) {
            text.push_back(c);
            self(self, depth + 1);
            text.pop_back();
        }
    };
    visit(visit, 0);
    EXPECT_EQ(1 + 6 + 36 + 216 + 1296 + 7776, checked);
}

TEST(EscapedText, CutNeverInsideACharacterOrAnEscape) {
    struct Case {
        const char* escaped;
        std::size_t limit;
        const char* cut;
    };
    const Case cases[] = {
        {"abc", 5, "abc"},
        {"abcdef", 3, "abc"},
        {"ab\\\\", 3, "ab"},    // not "ab\": a lone trailing backslash
        {"ab\\'c", 3, "ab"},    // not inside "\'"
        {"ab\\'c", 4, "ab\\'"}, //
        {"a < b", 2, "a"},      // not inside " < "
        {"a < b", 3, "a"},      //
        {"a < b", 4, "a < "},   //
        {"a\xc3\xa9", 2, "a"},  // not inside the two-byte letter
        {"\\\\\\'", 3, "\\\\"}, // "\\" then "\'"
        // Found by fuzzing: invalid UTF-8 (a three-byte lead with one continuation byte) before
        // an escape; the broken character must not swallow the escape's backslash.
        {"$\xe0\x89\\'", 4, "$\xe0\x89"},
        {"$\xe0\x89\\'", 5, "$\xe0\x89\\'"},
        {"\xf0\\\\", 2, "\xf0"},
    };
    for (const Case& c : cases) {
        const std::string cut = CutEscapedText(c.escaped, c.limit);
        EXPECT_EQ(c.cut, cut) << c.escaped << " to " << c.limit;
        // The cut form unescapes to a prefix of the plain text.
        const std::string plain = UnescapeText(c.escaped);
        EXPECT_EQ(0u, plain.rfind(UnescapeText(cut), 0)) << c.escaped << " to " << c.limit;
    }
    // A 63-character name of apostrophes fits the 63-byte field as 31 whole escapes.
    const std::string name = EscapeText(std::string(63, '\''));
    EXPECT_EQ(62u, CutEscapedText(name, 63).size());
    EXPECT_EQ(std::string(31, '\''), UnescapeText(CutEscapedText(name, 63)));
}

TEST(EscapedText, GearDescriptionCheck) {
    std::string stored = "unchanged";
    EXPECT_EQ("You must enter a description", CheckGearDescription("", stored));
    EXPECT_EQ("Sorry but this description cannot contain double quote characters.",
              CheckGearDescription("8\" scope", stored));
    EXPECT_EQ("unchanged", stored);
    EXPECT_EQ("", CheckGearDescription("Bob\\'s < 1 > ", stored));
    EXPECT_EQ("Bob\\'s < 1 > ", stored);
    // 31 typed apostrophes escape to 62 bytes: kept to 15 whole escapes.
    EXPECT_EQ("", CheckGearDescription(EscapeText(std::string(31, '\'')), stored));
    EXPECT_EQ(EscapeText(std::string(15, '\'')), stored);
}
