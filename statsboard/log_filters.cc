#include "statsboard/log_filters.h"


#include "platform/byte_search.h"
#include "statsboard/visit_log.h"

namespace statsboard {

DateRange::DateRange(std::string_view start, std::string_view end)
    : start_(start), end_(end), eight_bytes_(start.size() == 8 && end.size() == 8) {
  if (eight_bytes_) {
    start_number_ = platform::OrderedEightBytes(start_.data());
    end_number_ = platform::OrderedEightBytes(end_.data());
  }
}

bool DateRange::Holds(std::string_view line) const {
  if (eight_bytes_ && line.size() >= 8) {
    // A line whose first eight bytes equal the start is not before it.
    const uint64_t day = platform::OrderedEightBytes(line.data());
    return day >= start_number_ && day <= end_number_;
  }
  return line >= start_ && DayKey(line) <= end_;
}

DaySelection::DaySelection(std::string_view selected_day)
    : day_(selected_day), eight_bytes_(selected_day.size() == 8) {
  if (eight_bytes_) day_number_ = platform::OrderedEightBytes(day_.data());
}

std::string_view DaySelection::Entry(std::string_view line) const {
  if (eight_bytes_) {
    // Not before an eight-byte day and no later day: that day's line.
    if (line.size() < 8 || platform::OrderedEightBytes(line.data()) != day_number_) return {};
    return DayEntry(line);
  }
  if (line < day_ || DayKey(line) > day_) return {};
  return DayEntry(line);
}

}  // namespace statsboard
