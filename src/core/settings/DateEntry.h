#pragma once
// What the date box of the main window returns for what the user typed: ISO dates, dates with
// "/" separators, bare years and dates relative to today all come back as yyyy-mm-dd; any
// other text comes back unchanged.
#include "core/base/Dates.h"

#include <string>

// Normalises `text` as the date box shows it, with `today` as the base of relative dates
// ("+3d", "-1m", "+2w", "+1y").
//  - "+Nd/w/m/y" or "-N...": today plus or minus that span; years and months are added first,
//    a day past the end of the resulting month becomes its last day, then weeks and days.
//    A result outside the years 1..9999 is not a date the box can show: the text comes back.
//  - exactly four characters whose leading integer is 2000 or more: the first of January.
//  - three or more parts separated by "-" or "/" whose first part is a four-digit year:
//    "year-month-day" with month and day on two digits (no range check).
std::string NormaliseDateEntry(const std::string& text, const CalendarDay& today);

// Adds years and months (day clamped to the end of the month), then days. Used by the
// relative dates above; exposed for tests.
CalendarDay AddToDate(const CalendarDay& date, long long years, long long months, long long days);
