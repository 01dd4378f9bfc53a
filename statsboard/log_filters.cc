#include "statsboard/log_filters.h"

#include "statsboard/visit_log.h"

namespace statsboard {

bool InDateRange(std::string_view line, std::string_view start, std::string_view end) {
  return line >= start && DayKey(line) <= end;
}

VisitorSearch SearchFor(std::string_view address) {
  VisitorSearch search{std::string(address), {}};
  search.shift.fill(address.size());
  for (size_t i = 0; i + 1 < address.size(); ++i)
    search.shift[static_cast<unsigned char>(address[i])] = address.size() - 1 - i;
  return search;
}

// Horspool's search rather than find: find tries every place where the
// first character occurs, and digits occur all over a log line.
bool TracksVisitor(std::string_view line, const VisitorSearch& search) {
  const std::string& address = search.address;
  const size_t n = address.size();
  if (n == 0 || n > line.size()) return false;
  const unsigned char last = static_cast<unsigned char>(address[n - 1]);
  for (size_t at = 0; at + n <= line.size();) {
    unsigned char c = static_cast<unsigned char>(line[at + n - 1]);
    if (c == last && line.compare(at, n - 1, address, 0, n - 1) == 0) return true;
    at += search.shift[c];
  }
  return false;
}

std::string_view SelectDayEntry(std::string_view line, std::string_view selected_day) {
  if (line < selected_day || DayKey(line) > selected_day) return {};
  return DayEntry(line);
}

}  // namespace statsboard
