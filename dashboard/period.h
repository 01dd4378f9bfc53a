// Choosing the period of a request.
//
// A period is a closed range of local days, both ends included. The request
// gives it as `from` and `to` (yyyy-mm-dd); either may be left out: without
// both it is the last 30 days up to today, without `to` it ends today, and
// without `from` it is the 30 days up to `to`. A date that is not a real
// date, or an end before the start, is an error with a message for the
// page, never an empty period; so is a period longer than a hundred years,
// or one whose previous period would begin before year 1. Presets and the
// previous and next periods are
// computed from today's date, which the caller passes in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dashboard/calendar.h"
#include "dashboard/figures.h"

namespace dashboard {

inline constexpr int kDefaultPeriodDays = 30;
// A longer period is refused: its pages and exports hold a row per day.
inline constexpr int kLongestPeriodDays = 36525;  // a hundred years

// The first and last day of a period that ParsePeriod or a preset made.
struct DayRange {
  Day first;
  Day last;
  int64_t Length() const { return int64_t{last} - first + 1; }
  bool Holds(Day day) const { return day >= first && day <= last; }
};
DayRange RangeOf(const Period& period);
Period PeriodOf(DayRange range);

// Reads the request's from and to; false with *error set when they are bad.
bool ParsePeriod(std::string_view from, std::string_view to, Day today, Period* period,
                 std::string* error);

// The last 30 days up to today.
Period DefaultPeriod(Day today);

// The period of equal length just before, and just after.
Period PreviousPeriod(const Period& period);
Period NextPeriod(const Period& period);

struct NamedPeriod {
  std::string name;   // a short key: today, yesterday, last7, last30, thismonth,
                      // lastmonth, thisyear, everything
  std::string label;  // "Last 7 days"
  Period period;
};
// The presets, in the order a page offers them. `everything` starts on the
// log's first day (first_log_day), or today when the log has no visit, and
// goes back a hundred years at most.
std::vector<NamedPeriod> PresetPeriods(Day today, std::optional<Day> first_log_day);

// "Friday 11 December 2026", or the text itself when it is not a date.
std::string DateInWords(std::string_view iso_date);

}  // namespace dashboard
