/*
 * Turns a request's from and to into a checked period, classifies a period by its dates, and steps
 * it one period back or forward by that kind. ParsePeriod fills the missing ends from today, then
 * checks the order, the length, and that the previous period begins in year 1 or later. KindOf,
 * PreviousPeriod, NextPeriod and the presets all work on DayRange and convert back to yyyy-mm-dd
 * text through PeriodOf.
 */
#include "dashboard/period.h"

#include <algorithm>

namespace dashboard {

namespace {

// Writes *day only on success. The error tells a text that is written as yyyy-mm-dd but names no
// calendar day apart from a text that is badly written.
bool ReadDate(std::string_view name, std::string_view text, Day* day, std::string* error) {
  if (std::optional<Day> parsed = ParseIsoDate(text)) {
    *day = *parsed;
    return true;
  }
  *error = "The " + std::string(name) + " date \"" + std::string(text) +
           (IsWrittenAsIsoDate(text) ? "\" is not a day of the calendar." : "\" is not a date written as yyyy-mm-dd.");
  return false;
}

PeriodKind KindOf(DayRange range) {
  const CivilDate first = CivilFromDay(range.first), last = CivilFromDay(range.last);
  // Only a range longer than one day, starting on a 1st and ending in the same year, can be a
  // month or year kind. For example, 2025-12-01 to 2026-01-31 crosses a year and is kDays.
  if (range.Length() == 1 || first.day_of_month != 1 || first.year != last.year) return PeriodKind::kDays;
  const bool to_month_end = last.day_of_month == DaysInMonth(last.year, last.month);
  if (first.month == last.month) return to_month_end ? PeriodKind::kMonth : PeriodKind::kMonthStart;
  // A range spanning several months counts as a year only when it starts in January. For example,
  // 2026-02-01 to 2026-03-31 is kDays.
  if (first.month != 1) return PeriodKind::kDays;
  return last.month == 12 && to_month_end ? PeriodKind::kYear : PeriodKind::kYearStart;
}

// The period steps (-1 or 1) periods of its kind away.
DayRange Stepped(DayRange range, int steps) {
  const CivilDate first = CivilFromDay(range.first), last = CivilFromDay(range.last);
  switch (KindOf(range)) {
    case PeriodKind::kDays:
      return {static_cast<Day>(range.first + steps * range.Length()),
              static_cast<Day>(range.last + steps * range.Length())};
    case PeriodKind::kMonth:
    case PeriodKind::kMonthStart: {
      // Months are counted from year 0 so that a step wraps the year. December 2025 is 2025 * 12 +
      // 11 = 24311; one step forward gives 24312, which is year 2026, month 1.
      const int months = first.year * 12 + first.month - 1 + steps;
      const int year = months / 12, month = months % 12 + 1;
      // A whole month asks for day 31, and a month so far asks for its own last day. ClampedDay
      // cuts the day to the target month, as in 1-30 March stepping back to 1-28 February in the
      // tests.
      const int last_day = KindOf(range) == PeriodKind::kMonth ? 31 : last.day_of_month;
      return {ClampedDay(year, month, 1), ClampedDay(year, month, last_day)};
    }
    case PeriodKind::kYear:
    case PeriodKind::kYearStart:
      // The end keeps its month and day in the new year, so 2024-01-01 to 2024-02-29 steps back to
      // 2023-01-01 to 2023-02-28.
      return {ClampedDay(first.year + steps, 1, 1), ClampedDay(first.year + steps, last.month, last.day_of_month)};
  }
  return range;
}

}  // namespace

DayRange RangeOf(const Period& period) {
  // Text that does not parse becomes day 0 here rather than an error.
  return {ParseIsoDate(period.from).value_or(0), ParseIsoDate(period.to).value_or(0)};
}

Period PeriodOf(DayRange range) { return {IsoDate(range.first), IsoDate(range.last)}; }

bool ParsePeriod(std::string_view from, std::string_view to, Day today, Period* period,
                 std::string* error) {
  // Both ends start at the default, so a missing to leaves the end on today.
  DayRange range{today - (kDefaultPeriodDays - 1), today};
  if (!to.empty() && !ReadDate("end", to, &range.last, error)) return false;
  if (!from.empty()) {
    if (!ReadDate("start", from, &range.first, error)) return false;
  } else {
    // Counted from the end just read, so a to alone gives the 30 days up to it: to 2026-03-01
    // gives from 2026-01-31.
    range.first = range.last - (kDefaultPeriodDays - 1);
  }
  if (range.last < range.first) {
    *error = "The period ends on " + DateInWords(range.last) + ", before it begins on " +
             DateInWords(range.first) + ".";
    return false;
  }
  if (range.Length() > kLongestPeriodDays) {
    *error = "A period can be at most a hundred years long.";
    return false;
  }
  // Runs after the length check, so Stepped gets a bounded range. 0001-01-01 to 0001-01-02 would
  // step back into year 0, so it is refused.
  if (Stepped(range, -1).first < *DayFromCivil(1, 1, 1)) {
    *error = "The period must begin later, so that the period before it begins in year 1 or after.";
    return false;
  }
  *period = PeriodOf(range);
  return true;
}

Period DefaultPeriod(Day today) { return PeriodOf({today - (kDefaultPeriodDays - 1), today}); }

PeriodKind KindOf(const Period& period) { return KindOf(RangeOf(period)); }

Period PreviousPeriod(const Period& period) { return PeriodOf(Stepped(RangeOf(period), -1)); }

Period NextPeriod(const Period& period) { return PeriodOf(Stepped(RangeOf(period), 1)); }

std::vector<NamedPeriod> PresetPeriods(Day today, std::optional<Day> first_log_day) {
  CivilDate now = CivilFromDay(today);
  Day month_start = *DayFromCivil(now.year, now.month, 1);
  // The day before the 1st always lies in the previous month, across a year boundary too: January
  // gives December of the year before.
  CivilDate last_month = CivilFromDay(month_start - 1);
  Day last_month_start = *DayFromCivil(last_month.year, last_month.month, 1);
  Day year_start = *DayFromCivil(now.year, 1, 1);
  // From the log's first day, but no longer than a period may be.
  Day first = first_log_day && *first_log_day <= today ? *first_log_day : today;
  // With first_log_day 0001-01-01 and today 2026-12-11, this gives 1926-12-12, a hundred years
  // ending today.
  first = std::max(first, today - (kLongestPeriodDays - 1));
  return {
      {"today", "Today", PeriodOf({today, today})},
      {"yesterday", "Yesterday", PeriodOf({today - 1, today - 1})},
      {"last7", "Last 7 days", PeriodOf({today - 6, today})},
      {"last30", "Last 30 days", PeriodOf({today - 29, today})},
      {"thismonth", "This month", PeriodOf({month_start, today})},
      {"lastmonth", "Last month", PeriodOf({last_month_start, month_start - 1})},
      {"thisyear", "This year", PeriodOf({year_start, today})},
      {"everything", "Everything", PeriodOf({first, today})},
  };
}

std::string DateInWords(std::string_view iso_date) {
  std::optional<Day> day = ParseIsoDate(iso_date);
  return day ? DateInWords(*day) : std::string(iso_date);
}

}  // namespace dashboard
