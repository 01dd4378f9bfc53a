// The counter statistics report: one row per counter file line with the
// page reference, the page address as a link and a count, then the total.
//
// The default view shows the stored counts and ends with the hourly table of
// yesterday and today. The day view (SelectedDay set) shows each page's
// visits on that day from DayVisits and nothing after the total.
#pragma once

#include "statsboard/viewer.h"

namespace statsboard {

void ShowCounterStats(Viewer& v);

}  // namespace statsboard
