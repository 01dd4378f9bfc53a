// Which log lines the log reports keep. Comparisons are ordinal (bytes as
// unsigned values, a prefix before the longer text); the bounds and the day
// are used as the request gives them.
//
// Every line of the log passes a filter, so the usual bounds of eight
// characters (yyyymmdd) are compared with a line's first eight bytes as one
// number; other bounds are compared as texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace statsboard {

// The whole line is not before start, and its day key is not after end. An
// eight-digit start keeps its whole day; a longer one cuts into it.
class DateRange {
 public:
  DateRange(std::string_view start, std::string_view end);
  bool Holds(std::string_view line) const;

 private:
  std::string start_, end_;
  bool eight_bytes_;  // both bounds have eight bytes
  uint64_t start_number_ = 0, end_number_ = 0;
};

// The lines as the day view counts them: a line's day entry when it
// belongs to the selected day, empty text otherwise.
class DaySelection {
 public:
  explicit DaySelection(std::string_view selected_day);
  std::string_view Entry(std::string_view line) const;

 private:
  std::string day_;
  bool eight_bytes_;
  uint64_t day_number_ = 0;
};

}  // namespace statsboard
