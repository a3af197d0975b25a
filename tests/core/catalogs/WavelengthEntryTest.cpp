/*
 * Tests the text forms of a wavelength line: the preferences list form 'name : value[-to]', the
 * element tree form 'value[-to] : name', the shortest number text that reads back as the same
 * float, and the checks on the add-line dialog's fields. Each parser returns an ElementLine, and
 * Check compares its name, wavelength and secondWavelength with a Case. A second of 0 means the
 * line is no band.
 */
#include "core/catalogs/WavelengthEntry.h"

#include "core/catalogs/Catalogs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Case {
    const char* text;
    const char* name;
    float wavelength;
    float second;
};

// c.text is printed with each mismatch so the failing input can be seen.
void Check(const Case& c, const ElementLine& line) {
    EXPECT_EQ(c.name, line.name) << c.text;
    EXPECT_FLOAT_EQ(c.wavelength, line.wavelength) << c.text;
    EXPECT_FLOAT_EQ(c.second, line.secondWavelength) << c.text;
}

} // namespace

TEST(WavelengthEntry, ParseListText) {
    // The name is everything before the last ' : ', and the part after it is a value or a
    // 'value-to' band. Text with no separator gives the name Error and 0. Names are cut to 31
    // bytes: the 34-digit name keeps '0123456789012345678901234567890'.
    const Case cases[] = {
        {"H alpha : 6563", "H alpha", 6563.0f, 0.0f},
        {"Swan : 4700-5165", "Swan", 4700.0f, 5165.0f},
        {"Swan : 4700-7150.4", "Swan", 4700.0f, 7150.4f},
        {"H-beta : 4861", "H-beta", 4861.0f, 0.0f}, // the band is only looked for after " : "
        {"a : b : 12", "a : b", 12.0f, 0.0f},       // a name may hold the separator itself
        {"6563", "Error", 0.0f, 0.0f},
        {" : 5", "", 5.0f, 0.0f},
        {"0123456789012345678901234567890123 : 1", "0123456789012345678901234567890", 1.0f, 0.0f},
        // 30 ASCII characters and a two-byte letter: the letter does not fit and is not split.
        {"012345678901234567890123456789\xc3\xa9 : 2", "012345678901234567890123456789", 2.0f,
         0.0f},
    };
    for (const Case& c : cases) {
        Check(c, ParseWavelengthEntry(c.text));
    }
}

TEST(WavelengthEntry, FormatAndBack) {
    ElementLine line;
    line.name = "H alpha";
    line.wavelength = 6562.8f;
    // 6562.8f is written as 6562.8, not as the float's longer decimal expansion.
    EXPECT_EQ("H alpha : 6562.8", FormatWavelengthEntry(line)) << "decimals are kept";
    line.name = "Swan";
    line.wavelength = 4700.0f;
    line.secondWavelength = 5165.0f;
    EXPECT_EQ("Swan : 4700-5165", FormatWavelengthEntry(line));
    const ElementLine back = ParseWavelengthEntry(FormatWavelengthEntry(line));
    EXPECT_EQ("Swan", back.name);
    EXPECT_FLOAT_EQ(4700.0f, back.wavelength);
    EXPECT_FLOAT_EQ(5165.0f, back.secondWavelength);
}

TEST(WavelengthEntry, ParseElementTreeLine) {
    // The tree form splits at the first ' : ', so a number alone gives an empty name. A band is
    // kept as written even when to is smaller, as in 5165-4700. Names here are also cut to 31
    // characters.
    const Case cases[] = {
        {"6563 : H alpha", "H alpha", 6563.0f, 0.0f},
        {"4300-4310 : G band", "G band", 4300.0f, 4310.0f},
        {"6562.8", "", 6562.8f, 0.0f},
        {"5165-4700", "", 5165.0f, 4700.0f},
        {"4861 : H-beta", "H-beta", 4861.0f, 0.0f},
        {"1 : 0123456789012345678901234567890123", "0123456789012345678901234567890", 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Check(c, ParseElementTreeLine(c.text));
    }
}

TEST(WavelengthEntry, ShortestTextThatReadsBackTheSameFloat) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {6563.0f, "6563"}, {6562.8f, "6562.8"},    {7150.4f, "7150.4"},   {4861.33f, "4861.33"},
        {0.0f, "0"},       {1e10f, "10000000000"}, {0.00001f, "0.00001"}, {3934.777f, "3934.777"}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, FormatWavelength(c.value));
        EXPECT_EQ(c.value, ParseWavelengthEntry("x : " + FormatWavelength(c.value)).wavelength);
    }
    // Every float written and read back is the same float: the list and the file agree.
    for (float value = 3000.0f; value < 3001.0f; value = std::nextafter(value, 4000.0f)) {
        ElementLine line;
        line.name = "n";
        line.wavelength = value;
        line.secondWavelength = value * 2.0f;
        const ElementLine back = ParseWavelengthEntry(FormatWavelengthEntry(line));
        ASSERT_EQ(value, back.wavelength);
        ASSERT_EQ(value * 2.0f, back.secondWavelength);
    }
    // A value of zero or below gives an empty field rather than a number.
    EXPECT_EQ("", WavelengthFieldText(0.0f));
    EXPECT_EQ("", WavelengthFieldText(-1.0f));
    EXPECT_EQ("6562.8", WavelengthFieldText(6562.8f));
}

TEST(WavelengthEntry, DialogChecksInOrder) {
    struct Case {
        const char* name;
        const char* wavelength;
        const char* to;
        const char* message;
    };
    // The checks run in this order: label missing, double quote in the label, ' : ' in the label
    // (an 'ends :' label also counts), wavelength not a positive number, and To not greater than
    // the wavelength. The first message found is returned.
    const Case cases[] = {
        {"", "", "", "You must enter a label"},
        {"", "6563", "", "You must enter a label"},
        {"8\" line", "", "", "Sorry but this label cannot contain double quote characters."},
        {"a : b", "6563", "",
         "Sorry but this label cannot contain \" : \" (a colon between spaces)."},
        {"ends :", "6563", "",
         "Sorry but this label cannot contain \" : \" (a colon between spaces)."},
        {"Ha", "", "", "You must enter a wavelength"},
        {"Ha", "0", "", "You must enter a wavelength"},
        {"Ha", "-5", "", "You must enter a wavelength"},
        {"Ha", "abc", "", "You must enter a wavelength"},
        {"Swan", "4700", "4700", "the To wavelength must be greater than the first wavelength!"},
        {"Swan", "4700", "4000", "the To wavelength must be greater than the first wavelength!"},
    };
    for (const Case& c : cases) {
        ElementLine line;
        EXPECT_EQ(c.message, CheckWavelengthInput(c.name, c.wavelength, c.to, line)) << c.name;
    }
    struct Good {
        const char* name;
        const char* wavelength;
        const char* to;
        float first;
        float second;
    };
    // A To of 0 or text that is no number gives no band, and a colon without spaces around it is
    // allowed in a label.
    const Good good[] = {
        {"H alpha", "6562.8", "", 6562.8f, 0.0f}, {"Swan", "4700", "5165.5", 4700.0f, 5165.5f},
        {"Na:D", "5890", "0", 5890.0f, 0.0f},     {"H-beta", "4861", "abc", 4861.0f, 0.0f},
        {"a:b", "1", "-3", 1.0f, -3.0f},
    };
    for (const Good& g : good) {
        ElementLine line;
        // An empty message means the input passed, and line has been filled from the fields.
        EXPECT_EQ("", CheckWavelengthInput(g.name, g.wavelength, g.to, line)) << g.name;
        EXPECT_EQ(g.name, line.name);
        EXPECT_FLOAT_EQ(g.first, line.wavelength);
        EXPECT_FLOAT_EQ(g.second, line.secondWavelength);
    }
}

// The element tree's line text, built from a catalog line, reads back into the same record.
TEST(WavelengthEntry, ElementTreeLineRoundTrip) {
    XmlDocument doc;
    // Built from tags named l, the lines still count. The name 'Fe-I : blend' holds the separator
    // and must read back whole, because the tree form splits at its first ' : '.
    ASSERT_EQ(doc.ParseText("<wavelengths><group name=\"g\">"
                            "<l name=\"H alpha\" value=\"6562.8\"/>"
                            "<l name=\"G band\" value=\"4300\" to=\"4310\"/>"
                            "<l value=\"5000\" name=\"\"/>"
                            "<l name=\"Fe-I : blend\" value=\"5270\"/>"
                            "</group></wavelengths>"),
              0);
    const std::vector<ElementGroup> groups = ReadElementGroups(doc);
    ASSERT_EQ(groups.size(), 1u);
    const std::vector<std::string>& lines = groups[0].lines;
    ASSERT_EQ(lines, (std::vector<std::string>{"6562.8 : H alpha", "4300-4310 : G band", "5000",
                                               "5270 : Fe-I : blend"}));
    const Case cases[] = {
        {"", "H alpha", 6562.8f, 0.0f},
        {"", "G band", 4300.0f, 4310.0f},
        {"", "", 5000.0f, 0.0f},
        {"", "Fe-I : blend", 5270.0f, 0.0f},
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Check(Case{lines[i].c_str(), cases[i].name, cases[i].wavelength, cases[i].second},
              ParseElementTreeLine(lines[i]));
    }
}
