#include "statsboard/log_filters.h"

#include "statsboard/visit_log.h"

namespace statsboard {

bool InDateRange(std::string_view line, std::string_view start, std::string_view end) {
  return line >= start && DayKey(line) <= end;
}

bool TracksVisitor(std::string_view line, std::string_view address) {
  return !address.empty() && line.find(address) != std::string_view::npos;
}

std::string_view SelectDayEntry(std::string_view line, std::string_view selected_day) {
  if (line < selected_day || DayKey(line) > selected_day) return {};
  return DayEntry(line);
}

}  // namespace statsboard
