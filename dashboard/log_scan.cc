#include "dashboard/log_scan.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/log_reader.h"

namespace dashboard {

namespace {

// A day's "yyyymmdd" key, as a log line begins with it.
std::string KeyOf(Day day) {
  const std::string iso = IsoDate(day);  // yyyy-mm-dd
  return iso.substr(0, 4) + iso.substr(5, 2) + iso.substr(8, 2);
}

}  // namespace

void ForEachLineFromDay(platform::LineStream& log, Day from,
                        const std::function<void(std::string_view, long long)>& on_line) {
  const Day aim = std::max<Day>(from - kOrderSlackDays, *DayFromCivil(1, 1, 1));
  const long long begin = platform::StartOfKeysFrom(log, KeyOf(aim));
  platform::ForEachLineFromKey(log, begin, KeyOf(from), on_line);
}

}  // namespace dashboard
