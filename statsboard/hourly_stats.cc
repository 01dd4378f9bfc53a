#include "statsboard/hourly_stats.h"

#include <array>
#include <cstring>
#include <optional>
#include <utility>
#include <variant>

#include "platform/clock.h"
#include "platform/collation.h"
#include "platform/log_reader.h"
#include "statsboard/distinct_visits.h"
#include "statsboard/viewer.h"
#include "statsboard/visit_log.h"

namespace statsboard {

namespace {

constexpr int kHours = 24;
using HourCounts = std::array<int64_t, kHours + 1>;  // the hour 24 included

// The two days and their visits per hour.
struct DayCounts {
  std::string yesterday, today;
  HourCounts yesterday_counts{}, today_counts{};
};

// A day key's eight bytes as one number, to compare with a line's first
// eight bytes at once: this runs for every line of the log.
uint64_t DayNumber(std::string_view eight_bytes) {
  uint64_t number;
  std::memcpy(&number, eight_bytes.data(), 8);
  return number;
}

// The collator of the run and what it says about lines of other days.
struct DayCollation {
  DayCollation(const std::string& yesterday, const std::string& today)
      : yesterday_keys(platform::PrefixKeyRange(keys, yesterday)),
        today_keys(platform::PrefixKeyRange(keys, today)),
        numbers(platform::ComparesNumbers(keys)) {}

  // A line of another day matters only when it collates equal to a later
  // line of the two days: held first, it takes that line's place. One that
  // starts with eight digits of another day never can, and one whose key
  // lies outside the keys of the two days neither, unless digits compare by
  // value, where "020240301" is "20240301". The key of a line that can.
  std::optional<std::string> KeyIfItCanHide(std::string_view line) const {
    if (!numbers && line.size() >= 8 && EightDigitsAt(line, 0)) return std::nullopt;
    std::string key = platform::SortKey(keys, line);
    if (numbers || platform::InKeyRange(yesterday_keys, key) || platform::InKeyRange(today_keys, key))
      return key;
    return std::nullopt;
  }

  platform::CollationKeys keys;
  const platform::KeyRange yesterday_keys, today_keys;
  const bool numbers;
};

// Counts the new visits among the log's lines of the two days, as visits
// judges them.
void CountVisits(platform::LineStream& log, const DayCollation& collation, DistinctVisits& visits,
                 DayCounts& days) {
  days.yesterday_counts = {};
  days.today_counts = {};
  const uint64_t yesterday = DayNumber(days.yesterday), today = DayNumber(days.today);
  // Most lines are of other days and start with eight digits; unless digits
  // compare by value such a line can hide no line of the two days
  // (KeyIfItCanHide), and it is passed by on its first eight bytes.
  auto of_another_day = [yesterday, today, numbers = collation.numbers](uint64_t first_eight) {
    return !numbers && first_eight != yesterday && first_eight != today && EightDigits(first_eight);
  };
  auto count = [&](std::string_view line) {
    const uint64_t day = line.size() >= 8 ? DayNumber(line) : 0;
    const bool of_yesterday = line.size() >= 8 && day == yesterday;
    const bool of_today = line.size() >= 8 && day == today;
    if (!of_yesterday && !of_today) {
      if (auto key = collation.KeyIfItCanHide(line)) HoldFirst(visits, line, std::move(*key));
      return;
    }
    if (!IsNewVisit(visits, line)) return;
    auto hour = Hour(line);
    if (!hour || *hour < 0 || *hour > kHours) return;
    if (of_yesterday) ++days.yesterday_counts[*hour];
    if (of_today) ++days.today_counts[*hour];
  };
  platform::ForEachLogLine(log, 0, [&](std::string_view line, long long) {
    if (line.size() < 8 || !of_another_day(DayNumber(line))) count(line);
    return true;
  });
}

// The visits per hour of the two days: on the bounded way, or, where that
// one gives up, again from the start with collation keys.
void CountDays(platform::LineStream& log, DayCounts& days) {
  const DayCollation collation(days.yesterday, days.today);
  DistinctVisits visits = BoundedVisits(collation.keys);
  if (std::holds_alternative<BoundedWay>(visits)) CountVisits(log, collation, visits, days);
  if (std::holds_alternative<BoundedWay>(visits)) return;
  visits = KeyedVisits(collation.keys);
  CountVisits(log, collation, visits, days);
}

void WriteHead(platform::Output& out, const DayCounts& days) {
  Line(out, "<p>&nbsp;<table width=540 border=1 bgcolor=#FFFF00>");
  Line(out, "<tr><td><center><b>HOURLY COUNTER STATS</b></center></td></tr>");
  Line(out, "</table><table cellpadding=0 width=540 border=1 bgcolor=#F0F0F0><tr>");
  Line(out, "<td width=30% align=center><font size=-1>Time</td>");
  Line(out, "<td width=35% align=center><font size=-1>Yesterday<br>" + days.yesterday + "</td>");
  Line(out, "<td width=35% align=center><font size=-1>Today<br>" + days.today + "</td>");
}

void WriteRows(platform::Output& out, const DayCounts& days) {
  int64_t yesterday_total = 0, today_total = 0;
  for (int h = 0; h < kHours; ++h) {
    Line(out, "<tr bgcolor=#FFFFFF>");
    Line(out, "<td width=30% align=right><font size=-1>" + std::to_string(h) + ":00 - " +
                  std::to_string(h + 1) + ":00 &nbsp;&nbsp;</td>");
    Line(out, "<td width=35% align=right><font size=-1>" + FormatHourCell(days.yesterday_counts[h]) +
                  "&nbsp;&nbsp;</td>");
    Line(out, "<td width=35% align=right><font size=-1>" + FormatHourCell(days.today_counts[h]) +
                  "&nbsp;&nbsp;</td></tr>");
    yesterday_total += days.yesterday_counts[h];
    today_total += days.today_counts[h];
  }
  Line(out, "<tr><td width=30% align=right><font size=-1><b>Total</b>&nbsp;&nbsp;</td>");
  Line(out, "<td width=35% align=right><font size=-1>" + FormatHourCell(yesterday_total) +
                "&nbsp;&nbsp;</td>");
  Line(out, "<td width=35% align=right><font size=-1>" + FormatHourCell(today_total) +
                "&nbsp;&nbsp;</td></tr>");
  Line(out, "</table>");
}

}  // namespace

std::string FormatHourCell(int64_t count) {
  return count == 0 ? "-" : "<b>" + std::to_string(count) + "</b>";
}

// The head goes out before the log is read, so that a failed read leaves
// the page as far as it got.
void ShowHourlyStats(platform::Output& out, std::time_t now, platform::LineStream& log) {
  DayCounts days;
  days.today = platform::DateKey(now);
  days.yesterday = platform::PreviousDateKey(now);
  WriteHead(out, days);
  CountDays(log, days);
  WriteRows(out, days);
}

}  // namespace statsboard
