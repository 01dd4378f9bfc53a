// Choosing the period of a request.
//
// A period is a closed range of local days, both ends included. The request
// gives it as `from` and `to` (yyyy-mm-dd); either may be left out: without
// both it is the last 30 days up to today, without `to` it ends today, and
// without `from` it is the 30 days up to `to`. A date that is not a real
// date (badly written, or written right but no day of the calendar, such as
// 2027-02-29), or an end before the start, is an error with a message for
// the page, never an empty period; so is a period longer than a hundred
// years, or one whose previous period would begin before year 1. Presets
// are computed from today's date, which the caller passes in.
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

// What a period is, read from its dates alone, so that an address keeps
// its meaning when it is kept and opened later. It decides the periods
// just before and just after, those the figures are compared with and the
// links step to.
enum class PeriodKind {
  kDays,        // any other period: the days just before it, as many
  kMonth,       // the 1st to the last day of a month: the month before
  kMonthStart,  // the 1st of a month to a day in it, such as "This month"
                // up to today: the same days of the month before, cut to
                // that month's length (1-30 March: 1-28 February)
  kYear,        // 1 January to 31 December: the year before
  kYearStart,   // 1 January to a day after January of the same year, such as
                // "This year" up to today: the same span of the year before
};
PeriodKind KindOf(const Period& period);

// The period just before, and just after, as its kind says. A month so far
// is compared with the same days of the month before, not with the whole
// of it, because a month's first days are set against the same days: a
// whole month would show every month "down" until its last day. A single
// day, "Today" on the 1st of a month among them, is a period of days.
Period PreviousPeriod(const Period& period);
Period NextPeriod(const Period& period);

struct NamedPeriod {
  std::string name;   // a short key: today, yesterday, last7, last30, thismonth,
                      // lastmonth, thisyear, everything
  std::string label;  // "Last 7 days"
  Period period;
};
// The presets, in the order a page offers them, the shorter first. `everything` starts on the
// log's first day (first_log_day), or today when the log has no visit, and
// goes back a hundred years at most.
std::vector<NamedPeriod> PresetPeriods(Day today, std::optional<Day> first_log_day);

// "Friday 11 December 2026", or the text itself when it is not a date.
std::string DateInWords(std::string_view iso_date);

}  // namespace dashboard
