/*
 * Converts between calendar dates and day numbers, and reads and writes dates as text. ClampedDay
 * and CivilFromDay do the arithmetic on a year that starts in March, so the leap day falls at the
 * year's end. DayFromCivil and the two parsers check the date's ranges first and then call
 * ClampedDay. IsoDate and DateInWords turn a day back into text through CivilFromDay, and
 * DateInWords also uses Weekday.
 */
#include "dashboard/calendar.h"

#include <algorithm>
#include <cstdio>

namespace dashboard {

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The number of the digits in text, or -1 when one is not a digit.
int Digits(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

const char* const kWeekdayNames[7] = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                      "Friday", "Saturday", "Sunday"};
const char* const kMonthNames[12] = {"January", "February", "March",     "April",
                                     "May",     "June",     "July",      "August",
                                     "September", "October", "November", "December"};

}  // namespace

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // month must be 1 to 12, as it indexes kDays at month - 1.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<Day> DayFromCivil(int year, int month, int day_of_month) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day_of_month < 1 ||
      day_of_month > DaysInMonth(year, month))
    return std::nullopt;
  return ClampedDay(year, month, day_of_month);
}

// Days from civil: the era-based count of 400-year cycles, which stays in
// integer arithmetic and needs no table.
Day ClampedDay(int year, int month, int day_of_month) {
  day_of_month = std::min(day_of_month, DaysInMonth(year, month));
  // Counting January and February as the last months of the year before puts 29 February at a
  // year's end: for 2024-02-29, y is 2023.
  const int y = month <= 2 ? year - 1 : year;
  // Floor division for negative years, since C++ division truncates toward zero: y = -1 gives era
  // -1, not 0.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int year_of_era = y - era * 400;
  // Days from 1 March to the first of the month: March gives (0 + 2) / 5 = 0, April gives (153 +
  // 2) / 5 = 31.
  const int day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day_of_month - 1;
  // Every fourth year of the era adds a leap day and every hundredth takes it back; the 400th year
  // begins the next era.
  const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // 146097 is the days of 400 years (400 * 365 + 97), and 719468 moves day 0 to 1970-01-01:
  // 2000-03-01 gives 5 * 146097 + 0 - 719468 = 11017.
  return era * 146097 + day_of_era - 719468;
}

CivilDate CivilFromDay(Day day) {
  // The inverse of ClampedDay. z counts from the same March-based origin, and era is floored the
  // same way for negative z.
  const int z = day + 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int day_of_era = z - era * 146097;
  // The divisions take the era's leap days out of day_of_era before it is divided by 365.
  const int year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // mp is the month counted from March (0) to February (11); the next line inverts ClampedDay's
  // day_of_year formula.
  const int mp = (5 * day_of_year + 2) / 153;
  const int day_of_month = day_of_year - (153 * mp + 2) / 5 + 1;
  const int month = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the civil year after the March-based one.
  return {year_of_era + era * 400 + (month <= 2 ? 1 : 0), month, day_of_month};
}

std::optional<Day> ParseIsoDate(std::string_view text) {
  // The shape is checked first. Digits then rejects a sign or a space, so "+024-01-01" fails, and
  // DayFromCivil rejects year 0 and impossible days.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int year = Digits(text.substr(0, 4)), month = Digits(text.substr(5, 2)),
      day = Digits(text.substr(8, 2));
  if (year < 0 || month < 0 || day < 0) return std::nullopt;
  return DayFromCivil(year, month, day);
}

bool IsWrittenAsIsoDate(std::string_view text) {
  return text.size() == 10 && text[4] == '-' && text[7] == '-' && Digits(text.substr(0, 4)) >= 0 &&
         Digits(text.substr(5, 2)) >= 0 && Digits(text.substr(8, 2)) >= 0;
}

std::optional<Day> ParseDateKey(std::string_view text) {
  // Only the first eight characters are read; a time or anything else after them is ignored.
  if (text.size() < 8) return std::nullopt;
  int year = Digits(text.substr(0, 4)), month = Digits(text.substr(4, 2)),
      day = Digits(text.substr(6, 2));
  if (year < 0 || month < 0 || day < 0) return std::nullopt;
  return DayFromCivil(year, month, day);
}

std::string IsoDate(Day day) {
  CivilDate date = CivilFromDay(day);
  char text[16];
  // %04d pads years below 1000, so year 5 is written 0005.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day_of_month);
  return text;
}

int Weekday(Day day) {
  // 1970-01-01 was a Thursday.
  int weekday = (day + 3) % 7;
  // C++ % keeps the sign of the dividend, so day -4 gives -1, which becomes 6: Sunday, 1969-12-28.
  return weekday < 0 ? weekday + 7 : weekday;
}

std::string DateInWords(Day day) {
  CivilDate date = CivilFromDay(day);
  return std::string(kWeekdayNames[Weekday(day)]) + " " + std::to_string(date.day_of_month) + " " +
         kMonthNames[date.month - 1] + " " + std::to_string(date.year);
}

}  // namespace dashboard
