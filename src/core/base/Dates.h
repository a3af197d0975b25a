#pragma once
// Calendar-day helpers for the observation date. Only the day matters; the window layer turns a
// CalendarDay into a toolkit date at local midnight.

struct CalendarDay {
    int year = 0;
    int month = 0; // 1 ... 12
    int day = 0;   // 1 ... 31
};

// True when the three numbers name a real day of the years 0 ... 9999 (Gregorian leap years).
bool IsValidDate(int year, int month, int day);

// Reads "year-month-day" (three integers, as a C "%d-%d-%d" scan). 0 and the date set when all
// three are read and name a real day; 1 with the date unchanged otherwise.
int ParseIsoDate(const char* text, CalendarDay& date);
