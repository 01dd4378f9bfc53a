// Where the day tallies of a request come from.
//
// From the summary of closed days beside the log (summary_file.h) and the
// lines the log gained since, when the summary can be trusted and reaches
// back to the first day needed; otherwise from one pass over the whole log.
// Either way the lines of today, and any after the summary's offset, are
// read live. The pass that reads lines of closed days beyond the summary
// writes a new summary of the last kSummaryDays days, when the log's folder
// is writable: a first run writes it, a run after midnight extends it.
#pragma once

#include <vector>

#include "dashboard/day_tally.h"
#include "dashboard/period.h"
#include "dashboard/sources.h"

namespace dashboard {

// Enough for any preset period of up to 31 days and the period before it.
inline constexpr int kSummaryDays = 100;

// The tallies of the days in `needed`; those before pages_from may come
// without their pages, and pages without their hours unless page_hours.
Tallies CollectTallies(const Sources& sources, DayRange needed, Day pages_from, bool page_hours);

// One pass over the whole log, no summary read or written; none when the
// log does not exist.
Tallies CountLogTallies(const std::string& log_path, DayRange needed, Day pages_from, bool page_hours);

}  // namespace dashboard
