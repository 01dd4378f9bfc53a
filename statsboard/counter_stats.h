// The counter statistics report: one row per counter file line with the
// page reference, the page address as a link and a count, then the total.
//
// The default view shows the stored counts and ends with the hourly table of
// yesterday and today. The day view shows each page's visits on one day,
// from the counts it is given, and nothing after the total.
#pragma once

#include "statsboard/page_files.h"
#include "statsboard/viewer.h"

namespace statsboard {

// The default view.
void ShowCounterStats(Viewer& v);
// The day view, with the day's visits per page reference.
void ShowCounterStats(Viewer& v, const VisitCounts& day_visits);

}  // namespace statsboard
