// One line of the visit log, taken apart for the dashboard.
//
// A line is "yyyymmddhhmmss", one separator character, the page reference up
// to the first ";", and the visitor address after it with one final ";"
// dropped; a line without ";" has no page reference and its whole remainder
// is the address. The dashboard counts a line as a visit only when its first
// fourteen characters are digits naming a real date and an hour from 00 to
// 23: any other line (empty, cut short, garbled) counts nowhere, so that
// every visit has a day, an hour and a weekday and the figures add up.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "dashboard/calendar.h"

namespace dashboard {

struct VisitLine {
  Day day;
  int hour;
  std::string_view time;  // hhmmss
  std::string_view ref;
  std::string_view address;
};

std::optional<VisitLine> ParseVisitLine(std::string_view line);
// The same for a line whose first eight characters name `day` (as LineDay
// found), without reading the date again.
std::optional<VisitLine> ParseVisitLine(std::string_view line, Day day);

// The day of a line's first eight characters, kept for the next line that
// begins with the same eight: in a log most lines share their day with the
// line before, so a reader can pass over the days it does not want at the
// cost of one comparison a line. Empty when they name no day; the line may
// still be no visit (ParseVisitLine says).
struct LineDayCache {
  uint64_t key = 0;  // the eight characters as they lie in memory
  std::optional<Day> day;
  bool filled = false;
};
std::optional<Day> LineDay(LineDayCache& cache, std::string_view line);

}  // namespace dashboard
