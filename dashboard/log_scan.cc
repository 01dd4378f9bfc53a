#include "dashboard/log_scan.h"

#include <cstdint>

#include "platform/byte_search.h"
#include "platform/file_range.h"
#include "platform/log_split.h"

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
                        const std::function<void(long long)>& on_passed,
                        const std::function<void()>& on_restart) {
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
  auto skip = [key = filter.from_key](uint64_t first) {
    return platform::OrderedEightBytes(reinterpret_cast<const char*>(&first)) < key;
  };
  // Whole blocks of lines from a line start; a line is passed by on its
  // first eight bytes without being cut out, and the lines passed by before
  // a line that is not end where it starts.
  auto blocks_from = [&](long long first) {
    long long block_start = first;
    platform::ForEachLineBlock(log, first, log.size, [&](std::string_view block) {
      bool passed = false;  // lines passed by since the last handed on
      auto offset = [&](size_t at) { return block_start + static_cast<long long>(at); };
      platform::ForEachLineExcept(
          block,
          [&](uint64_t first_eight) {
            const bool pass = skip(first_eight);
            passed = passed || pass;
            return pass;
          },
          [&](std::string_view line) {
            const size_t start = static_cast<size_t>(line.data() - block.data());
            if (passed) passed_end = offset(start);
            passed = false;
            size_t end = start + line.size();
            if (end < block.size())
              end += block[end] == '\r' && end + 1 < block.size() && block[end + 1] == '\n' ? 2 : 1;
            line_at(line, offset(end));
          });
      if (passed) passed_end = offset(block.size());
      block_start += static_cast<long long>(block.size());
    });
  };
  if (begin == 0) {
    const long long split = on_restart ? platform::SplitBefore(log, filter.from_key) : 0;
    bool whole = false;
    if (split > 0) {
      whole = platform::RunWhileHeadPasses(log, split, skip, [&] {
        passed_end = split;  // the lines before it, all passed by
        blocks_from(split);
      });
      if (!whole) {
        on_restart();
        passed_end = -1;
      }
    }
    if (!whole) blocks_from(0);
  } else {
    platform::ForEachLineFrom(log, begin, [&](std::string_view line, long long end) {
      line_at(line, end);
      return true;
    });
  }
  if (passed_end >= 0) on_passed(passed_end);
}

}  // namespace dashboard
