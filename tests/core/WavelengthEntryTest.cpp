/*
 * Tests converting element lines to and from text. The list form is a name, " : " and a wavelength
 * or a first-second band, and the element tree form puts the wavelength first. Each case gives the
 * input and the expected name, wavelength and second wavelength, where 0 means no band. Names are
 * cut to 31 bytes without splitting a UTF-8 character.
 */
#include "core/WavelengthEntry.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* text;
    const char* name;
    float wavelength;
    float second;
};

// Compares all three fields and tags each failure with the input text.
void Check(const Case& c, const ElementLine& line) {
    EXPECT_EQ(c.name, line.name) << c.text;
    EXPECT_FLOAT_EQ(c.wavelength, line.wavelength) << c.text;
    EXPECT_FLOAT_EQ(c.second, line.secondWavelength) << c.text;
}

} // namespace

TEST(WavelengthEntry, ParseListText) {
    // The last " : " splits the name from the wavelength, and text with none gives the name Error
    // with zero wavelengths. A band is only read after that separator, and 31 bytes of the name
    // are kept.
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
    // The wavelength is written rounded to a whole number, so 6562.8 becomes 6563.
    EXPECT_EQ("H alpha : 6563", FormatWavelengthEntry(line));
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
    // Here the wavelength comes first. With no " : " the whole text is the wavelength and the name
    // is empty, and a reversed band such as 5165-4700 is kept as written, not swapped.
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
