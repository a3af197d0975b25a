/*
 * Validates calendar days and reads "year-month-day" text. ParseIsoDate chains ReadInt and Expect,
 * each advancing the shared cursor, then checks the three numbers with IsValidDate.
 */
#include "core/base/Dates.h"

#include "core/base/TextFiles.h"

#include <climits>

namespace {

bool IsLeapYear(int year) {
    // 1900 is not a leap year; 2000 and 2024 are.
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

bool ReadInt(const char*& cursor, int& value) {
    long long wide = 0;
    if (!ScanInt(cursor, wide)) {
        return false;
    }
    // Out-of-range numbers saturate (and then fail the validity check).
    value = wide > INT_MAX ? INT_MAX : wide < INT_MIN ? INT_MIN : static_cast<int>(wide);
    return true;
}

bool Expect(const char*& cursor, char wanted) {
    if (*cursor != wanted) {
        return false;
    }
    ++cursor;
    return true;
}

} // namespace

bool IsValidDate(int year, int month, int day) {
    if (day < 1 || year < 0 || year > 9999 || month < 1 || month > 12) {
        return false;
    }
    if (month == 2) {
        return day <= (IsLeapYear(year) ? 29 : 28);
    }
    if (month == 4 || month == 6 || month == 9 || month == 11) {
        return day <= 30;
    }
    // The remaining months (1, 3, 5, 7, 8, 10 and 12) have 31 days.
    return day <= 31;
}

int ParseIsoDate(const char* text, CalendarDay& date) {
    const char* cursor = text != nullptr ? text : "";
    int year = 0;
    int month = 0;
    int day = 0;
    // Each '-' must follow its number directly; the first failure short-circuits the rest of the
    // chain.
    if (!ReadInt(cursor, year) || !Expect(cursor, '-') || !ReadInt(cursor, month) ||
        !Expect(cursor, '-') || !ReadInt(cursor, day) || !IsValidDate(year, month, day)) {
        return 1;
    }
    // The fields are written only after every check passes, so a failed parse leaves the date as
    // it was.
    date.year = year;
    date.month = month;
    date.day = day;
    return 0;
}
