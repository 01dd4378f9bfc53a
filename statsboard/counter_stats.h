// The counter statistics report: one row per counter file line with the
// page reference, the page address as a link and a count, then the total.
//
// The default view shows the stored counts and ends with the hourly table of
// yesterday and today. The day view shows each page's visits on one day,
// from the counts it is given, and nothing after the total.
#pragma once

#include <ctime>
#include <string>

#include "platform/output.h"
#include "statsboard/line_list.h"
#include "statsboard/page_files.h"

namespace statsboard {

// The default view: the counter file's counts, then the hourly table of
// yesterday and today (taken from now) from the log.
void ShowCounterStats(platform::Output& out, const std::string& stat_file_path, const std::string& log_path,
                      const LineList& page_refs, std::time_t now);
// The day view, with the day's visits per page reference.
void ShowCounterStats(platform::Output& out, const std::string& stat_file_path, const LineList& page_refs,
                      const VisitCounts& day_visits);

}  // namespace statsboard
