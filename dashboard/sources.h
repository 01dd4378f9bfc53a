// Where the dashboard's figures come from.
//
// The dashboard reads the files the viewer reads, named by the same keys of
// counter.ini (section MAIN: logfile, pagefile, statfile) with the same
// defaults in the program directory.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "dashboard/calendar.h"

namespace dashboard {

struct Sources {
  std::string log_path;
  std::string stat_path;
  std::string page_path;
  std::time_t now = 0;
};

// Reads counter.ini in script_dir (which ends in "/").
Sources ReadSources(const std::string& script_dir, std::time_t now);

// The local date of now.
Day Today(std::time_t now);

}  // namespace dashboard
