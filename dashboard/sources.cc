/*
 * Builds the dashboard's Sources from counter.ini beside the program, reading three file paths
 * from section MAIN with a default file in script_dir for each, and gives the local Day of a time.
 */
#include "dashboard/sources.h"

#include "platform/clock.h"
#include "platform/ini_file.h"

namespace dashboard {

namespace {

// The viewer's bound on a counter.ini value.
constexpr size_t kIniValueLength = 2047;

}  // namespace

Sources ReadSources(const std::string& script_dir, std::time_t now) {
  const std::string ini = script_dir + "counter.ini";
  auto read = [&](const char* key, const char* file) {
    return platform::ReadIniString(ini, "MAIN", key, script_dir + file, kIniValueLength);
  };
  Sources sources;
  sources.log_path = read("logfile", "counter.log");
  sources.page_path = read("pagefile", "PageRefs.txt");
  sources.stat_path = read("statfile", "counter.txt");
  sources.now = now;
  return sources;
}

// When the date key does not parse, the day is 0.
Day Today(std::time_t now) { return ParseDateKey(platform::DateKey(now)).value_or(0); }

}  // namespace dashboard
