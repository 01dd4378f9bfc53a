#include "dashboard/log_scan.h"

#include <cstdint>

#include "platform/byte_search.h"
#include "platform/file_range.h"

namespace dashboard {

namespace {

uint64_t KeyOfDay(Day day) {
  std::string iso = IsoDate(day);  // yyyy-mm-dd
  std::string key = iso.substr(0, 4) + iso.substr(5, 2) + iso.substr(8, 2);
  return platform::OrderedEightBytes(key.data());
}

// Lines too short for a key are no visit and are passed by too.
struct Filter {
  uint64_t from_key;
  bool Passes(std::string_view line) const {
    return line.size() < 8 || platform::OrderedEightBytes(line.data()) < from_key;
  }
};

}  // namespace

void ForEachLineFromDay(platform::LineStream& log, long long begin, Day from,
                        const std::function<void(std::string_view, long long)>& on_line,
                        const std::function<void(long long)>& on_passed) {
  const Filter filter{KeyOfDay(from)};
  long long passed_end = -1;  // after the last line passed by since a call
  auto line_at = [&](std::string_view line, long long end) {
    if (filter.Passes(line)) {
      passed_end = end;
      return;
    }
    if (passed_end >= 0) on_passed(passed_end);
    passed_end = -1;
    on_line(line, end);
  };
  if (begin == 0) {
    // Whole blocks of lines, each line found with the block's line ends.
    long long block_start = 0;
    platform::ForEachLineBlock(log, [&](std::string_view block) {
      platform::LineCursor lines(block);
      for (std::string_view line; lines.Next(line);) {
        const long long end = block_start + static_cast<long long>(std::min(lines.Position(), block.size()));
        if (filter.Passes(line)) passed_end = end;
        else line_at(line, end);
      }
      block_start += static_cast<long long>(block.size());
    });
  } else {
    platform::ForEachLineFrom(log, begin, [&](std::string_view line, long long end) {
      line_at(line, end);
      return true;
    });
  }
  if (passed_end >= 0) on_passed(passed_end);
}

}  // namespace dashboard
