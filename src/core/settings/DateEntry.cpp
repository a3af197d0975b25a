/*
 * Turns what the user types in a date box into yyyy-mm-dd when the text is a relative span, a bare
 * year or a year-month-day form, and returns other text unchanged. Relative spans go through
 * AddToDate, which adds whole months on a month count, clamps the day to the month's end, then
 * adds days through a day serial. The serial conversions DaysFromCivil and CivilFromDays are
 * inverses, and Format writes the final text.
 */
#include "core/settings/DateEntry.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <vector>

namespace {

// C atoi semantics (leading blanks, optional sign, digits) without its overflow behaviour:
// the value saturates at the int range.
int LeadingInt(const std::string& text) {
    // "  -42abc" gives -42; text with no digits gives 0.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so value never grows beyond INT_MAX times 10 plus 9 and the
        // long long cannot overflow.
        if (value > INT_MAX)
            return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

bool IsLeap(long long year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(long long year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1 to 12; it indexes the table directly.
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date and back (H. Hinnant's algorithms).
long long DaysFromCivil(long long y, int m, int d) {
    // January and February count as the end of the previous year, so a leap day falls at the end
    // of the shifted year. Tracing 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe 135080, and 4
    // * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(long long z, long long& y, int& m, int& d) {
    // Undoes DaysFromCivil: day 0 comes back as 1970-01-01. Era and year-of-era are found first,
    // then the day of the March-based year gives month and day.
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = yoe + era * 400;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y += m <= 2;
}

std::string Format(const char* format, int a, int b, int c) {
    char buffer[64];
    // Output longer than the 63 characters the buffer holds is cut by snprintf.
    std::snprintf(buffer, sizeof buffer, format, a, b, c);
    return buffer;
}

// Relative spans beyond this many units cannot land in a four-digit year anyway.
constexpr long long kMaxRelativeCount = 10000000;

std::string Relative(const std::string& text, const CalendarDay& today) {
    size_t i = 0;
    // Every leading sign is skipped, but only the first one decides the direction: "--2d" means
    // two days back.
    while (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const size_t digitsStart = i;
    long long count = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        // Digits past the limit are still consumed but no longer added, so count cannot overflow,
        // and the check below rejects it.
        if (count <= kMaxRelativeCount)
            count = count * 10 + (text[i] - '0');
        ++i;
    }
    // No digits, or digits with nothing after them ("+3"), leave the text as typed.
    if (i == digitsStart || i >= text.size())
        return text;
    // Only the character right after the digits is read, so "+3days" is the same as "+3d".
    const char unit = text[i];
    if (unit != 'd' && unit != 'w' && unit != 'm' && unit != 'y')
        return text;
    if (count > kMaxRelativeCount)
        return text;
    if (text[0] == '-')
        count = -count;
    CalendarDay result;
    switch (unit) {
    case 'y':
        result = AddToDate(today, count, 0, 0);
        break;
    case 'm':
        result = AddToDate(today, 0, count, 0);
        break;
    case 'w':
        // Weeks are turned into days before the call, so "+2w" adds 14 days.
        result = AddToDate(today, 0, 0, count * 7);
        break;
    default:
        result = AddToDate(today, 0, 0, count);
        break;
    }
    if (result.year < 1 || result.year > 9999)
        return text;
    return Format("%04d-%02d-%02d", result.year, result.month, result.day);
}

} // namespace

CalendarDay AddToDate(const CalendarDay& date, long long years, long long months, long long days) {
    long long totalMonths =
        static_cast<long long>(date.year) * 12 + (date.month - 1) + years * 12 + months;
    // Floor division, so a negative month count still gives a month from 0 to 11: totalMonths -1
    // is year -1, month 12.
    long long year = totalMonths >= 0 ? totalMonths / 12 : (totalMonths - 11) / 12;
    int month = static_cast<int>(totalMonths - year * 12) + 1;
    int day = date.day;
    // 2024-01-31 plus one month lands on February 2024 and is clamped to the 29th before the days
    // are added.
    if (day > DaysInMonth(year, month))
        day = DaysInMonth(year, month);
    long long serial = DaysFromCivil(year, month, day) + days;
    CivilFromDays(serial, year, month, day);
    CalendarDay out;
    // The year is clamped to the int range; Relative then rejects anything outside 1 to 9999.
    out.year = year > INT_MAX ? INT_MAX : year < INT_MIN ? INT_MIN : static_cast<int>(year);
    out.month = month;
    out.day = day;
    return out;
}

std::string NormaliseDateEntry(const std::string& text, const CalendarDay& today) {
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        return Relative(text, today);

    // "2024" gives "2024-01-01"; "1999" and "20ab" (leading integer 20) come back unchanged.
    if (text.size() == 4) {
        const int year = LeadingInt(text);
        if (year >= 2000)
            return Format("%04.4d-01-01", year, 0, 0);
        return text;
    }

    std::vector<std::string> parts;
    std::string current;
    // Empty pieces between separators are dropped: "2024//3/5" gives the parts 2024, 3 and 5.
    for (char c : text) {
        if (c == '-' || c == '/') {
            if (!current.empty())
                parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        parts.push_back(current);
    if (parts.size() < 3)
        return text;
    // "2024/3/5" gives "2024-03-05" and "2024-13-40" gives "2024-13-40"; parts after the third are
    // dropped.
    if (parts[0].size() == 4 && LeadingInt(parts[0]) > 999)
        return Format("%d-%02.2d-%02.2d", LeadingInt(parts[0]), LeadingInt(parts[1]),
                      LeadingInt(parts[2]));
    return text;
}
