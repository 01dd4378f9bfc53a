// Where the dashboard's figures come from.
//
// The dashboard reads the files the viewer reads, named by the same keys of
// counter.ini (section MAIN: logfile, pagefile, statfile) with the same
// defaults in the program directory. The summary of closed days lives beside
// the log, under the log's name with ".summary" added.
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
  // Keep and use the summary of closed days beside the log; off, every
  // figure is counted from the log itself.
  bool use_summary = true;
};

// Reads counter.ini in script_dir (which ends in "/").
Sources ReadSources(const std::string& script_dir, std::time_t now);

// The local date of now.
Day Today(std::time_t now);

std::string SummaryPath(const std::string& log_path);

}  // namespace dashboard
