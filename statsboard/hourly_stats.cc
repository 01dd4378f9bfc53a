#include "statsboard/hourly_stats.h"

#include <array>
#include <cstring>
#include <utility>

#include "platform/clock.h"
#include "platform/collation.h"
#include "statsboard/distinct_visits.h"
#include "statsboard/log_scan.h"
#include "statsboard/visit_log.h"

namespace statsboard {

namespace {

constexpr int kHours = 24;
using HourCounts = std::array<int64_t, kHours + 1>;  // the hour 24 included

// The line's day key (characters 1-8) equals day; a fixed-size compare,
// as it runs for every line of the log.
bool IsOfDay(std::string_view line, const std::string& day) {
  return day.size() == 8 && line.size() >= 8 && std::memcmp(line.data(), day.data(), 8) == 0;
}

}  // namespace

std::string FormatHourCell(int64_t count) {
  return count == 0 ? "-" : "<b>" + std::to_string(count) + "</b>";
}

void ShowHourlyStats(Viewer& v, platform::LineStream& log) {
  const std::string today = platform::DateKey(v.Now);
  const std::string yesterday = platform::PreviousDateKey(v.Now);
  Line(v, "<p>&nbsp;<table width=540 border=1 bgcolor=#FFFF00>");
  Line(v, "<tr><td><center><b>HOURLY COUNTER STATS</b></center></td></tr>");
  Line(v, "</table><table cellpadding=0 width=540 border=1 bgcolor=#F0F0F0><tr>");
  Line(v, "<td width=30% align=center><font size=-1>Time</td>");
  Line(v, "<td width=35% align=center><font size=-1>Yesterday<br>" + yesterday + "</td>");
  Line(v, "<td width=35% align=center><font size=-1>Today<br>" + today + "</td>");

  HourCounts yesterday_counts{}, today_counts{};
  platform::CollationKeys collation;
  const platform::KeyRange yesterday_keys = platform::PrefixKeyRange(collation, yesterday);
  const platform::KeyRange today_keys = platform::PrefixKeyRange(collation, today);
  const bool numbers = platform::ComparesNumbers(collation);
  auto count_visits = [&](DistinctVisits& visits) {
    yesterday_counts = {};
    today_counts = {};
    ForEachLogLine(log, [&](std::string_view line) {
      bool of_yesterday = IsOfDay(line, yesterday), of_today = IsOfDay(line, today);
      if (!of_yesterday && !of_today) {
        // A line of another day matters only when it collates equal to a
        // later line of the two days: held first, it takes that line's
        // place. One that starts with eight digits of another day never can,
        // and one whose key lies outside the keys of the two days neither,
        // unless digits compare by value, where "020240301" is "20240301".
        if (!numbers && line.size() >= 8 && EightDigitsAt(line, 0)) return;
        std::string key = platform::SortKey(collation, line);
        if (numbers || platform::InKeyRange(yesterday_keys, key) ||
            platform::InKeyRange(today_keys, key))
          HoldFirst(visits, line, std::move(key));
        return;
      }
      if (!IsNewVisit(visits, line)) return;
      auto hour = Hour(line);
      if (!hour || *hour < 0 || *hour > kHours) return;
      if (of_yesterday) ++yesterday_counts[*hour];
      if (of_today) ++today_counts[*hour];
    });
  };
  DistinctVisits visits = BoundedVisits(collation);
  if (visits.way == DistinctVisits::Way::Bounded) count_visits(visits);
  if (visits.way != DistinctVisits::Way::Bounded) {
    visits = KeyedVisits(collation);
    count_visits(visits);
  }

  int64_t yesterday_total = 0, today_total = 0;
  for (int h = 0; h < kHours; ++h) {
    Line(v, "<tr bgcolor=#FFFFFF>");
    Line(v, "<td width=30% align=right><font size=-1>" + std::to_string(h) + ":00 - " +
                std::to_string(h + 1) + ":00 &nbsp;&nbsp;</td>");
    Line(v, "<td width=35% align=right><font size=-1>" + FormatHourCell(yesterday_counts[h]) +
                "&nbsp;&nbsp;</td>");
    Line(v, "<td width=35% align=right><font size=-1>" + FormatHourCell(today_counts[h]) +
                "&nbsp;&nbsp;</td></tr>");
    yesterday_total += yesterday_counts[h];
    today_total += today_counts[h];
  }
  Line(v, "<tr><td width=30% align=right><font size=-1><b>Total</b>&nbsp;&nbsp;</td>");
  Line(v, "<td width=35% align=right><font size=-1>" + FormatHourCell(yesterday_total) +
              "&nbsp;&nbsp;</td>");
  Line(v, "<td width=35% align=right><font size=-1>" + FormatHourCell(today_total) +
              "&nbsp;&nbsp;</td></tr>");
  Line(v, "</table>");
}

}  // namespace statsboard
