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

}  // namespace dashboard
