/*
 * Takes a log line apart into views on the line's own characters, and finds a line's day through a
 * cache on its first eight bytes, so that a run of lines of one day reads its date once.
 */
#include "dashboard/visit_line.h"

#include <cstring>

namespace dashboard {

std::optional<VisitLine> ParseVisitLine(std::string_view line) {
  if (line.size() < 14) return std::nullopt;
  std::optional<Day> day = ParseDateKey(line);
  if (!day) return std::nullopt;
  return ParseVisitLine(line, *day);
}

std::optional<VisitLine> ParseVisitLine(std::string_view line, Day day) {
  if (line.size() < 14) return std::nullopt;
  // Characters 8 to 13 are checked here; the date's eight were read by ParseDateKey or LineDay.
  for (size_t i = 8; i < 14; ++i)
    if (line[i] < '0' || line[i] > '9') return std::nullopt;
  const int hour = (line[8] - '0') * 10 + (line[9] - '0');
  if (hour > 23) return std::nullopt;
  // The views point into `line` and live only as long as its text.
  VisitLine visit{day, hour, line.substr(8, 6), {}, {}};
  std::string_view remainder = line.size() > 15 ? line.substr(15) : std::string_view();
  size_t semicolon = remainder.find(';');
  if (semicolon == std::string_view::npos) {
    visit.address = remainder;
  } else {
    visit.ref = remainder.substr(0, semicolon);
    visit.address = remainder.substr(semicolon + 1);
  }
  if (!visit.address.empty() && visit.address.back() == ';') visit.address.remove_suffix(1);
  return visit;
}

std::optional<Day> LineDay(LineDayCache& cache, std::string_view line) {
  if (line.size() < 8) return std::nullopt;
  uint64_t key;
  // memcpy reads eight bytes at any alignment.
  std::memcpy(&key, line.data(), 8);
  // `filled` makes the first line parse whatever its bytes are.
  if (!cache.filled || key != cache.key) {
    cache.key = key;
    // A date that fails is cached too, so later lines with the same eight bytes are passed over
    // with one comparison.
    cache.day = ParseDateKey(line);
    cache.filled = true;
  }
  return cache.day;
}

}  // namespace dashboard
