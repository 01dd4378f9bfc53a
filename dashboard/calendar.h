// Calendar days as whole numbers, for period arithmetic without the clock.
//
// A day is counted from 1970-01-01 (day 0) in the proleptic Gregorian
// calendar. Dates are written yyyy-mm-dd in the dashboard's interface and
// yyyymmdd at the start of a visit log line; both are read here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dashboard {

using Day = int32_t;

// The day of a valid year (1 to 9999), month and day of month.
std::optional<Day> DayFromCivil(int year, int month, int day_of_month);

// "yyyy-mm-dd", exactly ten characters naming a real date.
std::optional<Day> ParseIsoDate(std::string_view text);
// Whether text has the form yyyy-mm-dd, four, two and two digits, whatever
// they name: "2027-02-29" has it and is no day of the calendar.
bool IsWrittenAsIsoDate(std::string_view text);
// "yyyymmdd", the first eight characters of a log line.
std::optional<Day> ParseDateKey(std::string_view text);

std::string IsoDate(Day day);
// The days of a month (1 to 12) of a year.
int DaysInMonth(int year, int month);
// The day of a year (any, for the arithmetic of periods next to the years
// a date can name), a month (1 to 12) and a day of the month, which is cut
// to the month's last: (2027, 2, 31) is 28 February 2027.
Day ClampedDay(int year, int month, int day_of_month);
// 0 for Monday to 6 for Sunday.
int Weekday(Day day);
// "Friday 11 December 2026".
std::string DateInWords(Day day);

struct CivilDate {
  int year;
  int month;
  int day_of_month;
};
CivilDate CivilFromDay(Day day);

}  // namespace dashboard
