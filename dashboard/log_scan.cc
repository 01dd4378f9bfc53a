#include "dashboard/log_scan.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/byte_search.h"
#include "platform/file_range.h"

namespace dashboard {

namespace {

// A day as the ordered number of its "yyyymmdd" key.
uint64_t KeyOf(Day day) {
  const std::string iso = IsoDate(day);  // yyyy-mm-dd
  const std::string key = iso.substr(0, 4) + iso.substr(5, 2) + iso.substr(8, 2);
  return platform::OrderedEightBytes(key.data());
}

}  // namespace

void ForEachLineFromDay(platform::LineStream& log, Day from,
                        const std::function<void(std::string_view, long long)>& on_line) {
  const uint64_t from_key = KeyOf(from);
  const Day aim = std::max<Day>(from - kOrderSlackDays, *DayFromCivil(1, 1, 1));
  const long long begin = platform::StartOfKeysFrom(log, KeyOf(aim));
  auto passed_by = [from_key](uint64_t first) {
    return platform::OrderedEightBytes(reinterpret_cast<const char*>(&first)) < from_key;
  };
  long long block_start = begin;
  platform::ForEachLineBlock(log, begin, log.size, [&](std::string_view block) {
    platform::ForEachLineExcept(block, passed_by, [&](std::string_view line) {
      // A line shorter than a key is no visit; passed by too.
      if (line.size() < 8) return;
      on_line(line, block_start + (line.data() - block.data()));
    });
    block_start += static_cast<long long>(block.size());
  });
}

}  // namespace dashboard
