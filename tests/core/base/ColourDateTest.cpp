/*
 * Tests the colour text form and the date helpers. A colour is four whitespace-separated integers,
 * each kept to its low eight bits, and an alpha that is missing or not above zero reads as opaque.
 * IsValidDate applies Gregorian leap years to years 0 through 9999. ParseIsoDate writes the date
 * only when the whole date is valid.
 */
#include "core/base/Colour.h"
#include "core/base/Dates.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Failure messages show a colour in its text form.
inline void PrintTo(const ColourBytes& c, std::ostream* out) {
    *out << FormatColourBytes(c);
}

// The components wrap by their low eight bits: 300 − 256 = 44, −1 gives 255, 256 gives 0 and 511
// gives 255. The alpha is tested for being above zero before it wraps, so 256 becomes a
// transparent 0 while 0 and −3 become 255.
TEST(Colour, ParsesTheTextForm) {
    struct Case {
        const char* text;
        ColourBytes expected;
    };
    const Case cases[] = {
        {"200 0 0 255", {200, 0, 0, 255}},
        {"255 0 0 0", {255, 0, 0, 255}},      // alpha 0 reads as opaque
        {"255 0 0 -3", {255, 0, 0, 255}},     // so does a negative alpha
        {"300 0 0 255", {44, 0, 0, 255}},     // low 8 bits
        {"-1 256 511 256", {255, 0, 255, 0}}, // an alpha of 256 is 0
        {"0 0 0 0", {0, 0, 0, 255}},
        {"  7\t8 \n 9   10 trailing", {7, 8, 9, 10}},
        {"1 2 3", {1, 2, 3, 255}}, // missing alpha: opaque
        {"1 2", {1, 2, 0, 255}},   // missing component: 0
        {"", {0, 0, 0, 255}},
        {"red", {0, 0, 0, 255}},
        {"1,2,3,4", {1, 0, 0, 255}},                    // reading stops at the comma
        {"+5 4294967296 0 4294967296", {5, 0, 0, 255}}, // a "%d" keeps the low 32 bits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseColourBytes(c.text), c.expected) << '"' << c.text << '"';
    }
    // A null pointer gives the same opaque black as empty text.
    EXPECT_EQ(ParseColourBytes(nullptr), (ColourBytes{0, 0, 0, 255}));
}

// The text form writes all four components, so formatting and then parsing returns the same
// colour.
TEST(Colour, FormatsAndParsesBack) {
    const ColourBytes grey{50, 50, 50, 255};
    EXPECT_EQ(FormatColourBytes(grey), "50 50 50 255");
    EXPECT_EQ(ParseColourBytes(FormatColourBytes(grey).c_str()), grey);
    EXPECT_EQ(FormatColourBytes({255, 128, 0, 1}), "255 128 0 1");
}

// 1900 is not a leap year because it is a century not divisible by 400, while 2000 is. Day 0 and
// month 0 are refused, and the year range stops at 9999.
TEST(Dates, ValidDays) {
    struct Case {
        int year, month, day;
        bool valid;
    };
    const Case cases[] = {
        {1900, 2, 29, false}, {2000, 2, 29, true},   {2024, 2, 29, true},  {2023, 2, 29, false},
        {2023, 2, 28, true},  {2023, 4, 31, false},  {2023, 4, 30, true},  {2023, 6, 31, false},
        {2023, 9, 31, false}, {2023, 11, 31, false}, {2023, 12, 31, true}, {2023, 1, 32, false},
        {2023, 0, 1, false},  {2023, 13, 1, false},  {2023, 5, 0, false},  {0, 1, 1, true},
        {-1, 1, 1, false},    {9999, 12, 31, true},  {10000, 1, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidDate(c.year, c.month, c.day), c.valid)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

// Blanks may precede each number, but nothing may separate a number from the hyphen after it, and
// text after the day is ignored. A year too large for an int fails instead of wrapping.
TEST(Dates, ParsesIsoDatesAndLeavesTheDateAloneOnFailure) {
    struct Case {
        const char* text;
        int status;
        int year, month, day;
    };
    const Case cases[] = {
        {"2024-02-29", 0, 2024, 2, 29},
        {"2024-2-9", 0, 2024, 2, 9},
        {" 2024- 02- 29 and more", 0, 2024, 2, 29},
        {"2023-02-29", 1, 0, 0, 0},
        {"2023-13-01", 1, 0, 0, 0},
        {"", 1, 0, 0, 0},
        {"2024-02", 1, 0, 0, 0},
        {"2024-02-", 1, 0, 0, 0},
        {"2024 -02-29", 1, 0, 0, 0},
        {"2024/02/29", 1, 0, 0, 0},
        {"4294969320-01-01", 1, 0, 0, 0}, // too large, not wrapped into 2024
    };
    for (const Case& c : cases) {
        // The date starts as 1999-12-31 so that an untouched date can be seen after each failure.
        CalendarDay date{1999, 12, 31};
        EXPECT_EQ(ParseIsoDate(c.text, date), c.status) << '"' << c.text << '"';
        if (c.status == 0) {
            EXPECT_EQ(date.year, c.year);
            EXPECT_EQ(date.month, c.month);
            EXPECT_EQ(date.day, c.day);
        } else {
            EXPECT_EQ(date.year, 1999);
            EXPECT_EQ(date.month, 12);
            EXPECT_EQ(date.day, 31);
        }
    }
    CalendarDay date{1, 1, 1};
    // Null text fails.
    EXPECT_EQ(ParseIsoDate(nullptr, date), 1);
}
