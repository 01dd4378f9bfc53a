#include "dashboard/log_scan.h"

#include <cstdint>
#include <string>

#include "platform/byte_search.h"

namespace dashboard {

void ForEachLineFromDay(platform::LineStream& log, Day from,
                        const std::function<void(std::string_view, long long)>& on_line) {
  const std::string iso = IsoDate(from);  // yyyy-mm-dd
  const std::string key = iso.substr(0, 4) + iso.substr(5, 2) + iso.substr(8, 2);
  const uint64_t from_key = platform::OrderedEightBytes(key.data());
  auto passed_by = [from_key](uint64_t first) {
    return platform::OrderedEightBytes(reinterpret_cast<const char*>(&first)) < from_key;
  };
  long long block_start = 0;
  platform::ForEachLineBlock(log, 0, log.size, [&](std::string_view block) {
    platform::ForEachLineExcept(block, passed_by, [&](std::string_view line) {
      // A line shorter than a key is no visit; passed by too.
      if (line.size() < 8) return;
      on_line(line, block_start + (line.data() - block.data()));
    });
    block_start += static_cast<long long>(block.size());
  });
}

}  // namespace dashboard
