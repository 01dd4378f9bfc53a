// Where the day tallies of a request come from.
//
// CollectTallies gives the tallies of the days in a range, counted from the
// whole log. CountLogTallies is that one pass on its own, for the tests to
// hold the summary's answers against.
#pragma once

#include <vector>

#include "dashboard/day_tally.h"
#include "dashboard/period.h"
#include "dashboard/sources.h"

namespace dashboard {

std::vector<DayTally> CollectTallies(const Sources& sources, DayRange needed);

// One pass over the log; none when the log does not exist.
std::vector<DayTally> CountLogTallies(const std::string& log_path, DayRange needed);

}  // namespace dashboard
