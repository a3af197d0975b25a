#include "core/settings/DateEntry.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* text;
    CalendarDay today;
    const char* expected;
};

const CalendarDay kAnyDay{2024, 6, 15};

const Case kCases[] = {
    // Full dates with either separator; month and day are padded but not range-checked.
    {"2023-1-5", kAnyDay, "2023-01-05"},
    {"2023/12/25", kAnyDay, "2023-12-25"},
    {"2023-13-40", kAnyDay, "2023-13-40"},
    {"2023//1--5", kAnyDay, "2023-01-05"},
    {"2023-1-5-7", kAnyDay, "2023-01-05"},
    {"2023-01", kAnyDay, "2023-01"},
    {"05-07-2023", kAnyDay, "05-07-2023"},
    {"23-1-5", kAnyDay, "23-1-5"},
    {"0999-1-5", kAnyDay, "0999-1-5"},
    // Bare years.
    {"2023", kAnyDay, "2023-01-01"},
    {"1999", kAnyDay, "1999"},
    {"20a3", kAnyDay, "20a3"},
    {"", kAnyDay, ""},
    {"hello", kAnyDay, "hello"},
    // Relative dates on a fixed today.
    {"+3d", {2024, 2, 27}, "2024-03-01"},
    {"-1m", {2024, 3, 31}, "2024-02-29"},
    {"+1y", {2024, 2, 29}, "2025-02-28"},
    {"+2w", {2024, 6, 15}, "2024-06-29"},
    {"-3d", {2024, 1, 2}, "2023-12-30"},
    {"+13m", {2023, 1, 31}, "2024-02-29"},
    {"-14m", {2024, 1, 15}, "2022-11-15"},
    {"+0d", {2024, 6, 15}, "2024-06-15"},
    {"+3dx", {2024, 6, 15}, "2024-06-18"},
    {"+3", kAnyDay, "+3"},
    {"+3D", kAnyDay, "+3D"},
    {"+x", kAnyDay, "+x"},
    {"-", kAnyDay, "-"},
    // Far beyond any four-digit year: kept as typed rather than printed as a broken date.
    {"+99999999999y", kAnyDay, "+99999999999y"},
    {"-3000y", kAnyDay, "-3000y"},
};

class DateEntryNormalise : public ::testing::TestWithParam<Case> {};

TEST_P(DateEntryNormalise, GivesExpectedText) {
    const Case& c = GetParam();
    EXPECT_EQ(NormaliseDateEntry(c.text, c.today), c.expected) << "text '" << c.text << "'";
}

INSTANTIATE_TEST_SUITE_P(Table, DateEntryNormalise, ::testing::ValuesIn(kCases));

TEST(DateEntryArithmetic, MonthsFirstThenDays) {
    // Jan 31 + 1 month clamps to Feb 29 (leap year), then + 1 day gives Mar 1.
    const CalendarDay d = AddToDate({2024, 1, 31}, 0, 1, 1);
    EXPECT_EQ(d.year, 2024);
    EXPECT_EQ(d.month, 3);
    EXPECT_EQ(d.day, 1);
}

} // namespace
