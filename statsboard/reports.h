// The viewer's reports. Each writes its part of the page between the page
// head and the footer.
#pragma once

#include "statsboard/viewer.h"

namespace statsboard {

void ShowCounterStats(Viewer& v);
void ShowWholeLog(Viewer& v);
void ShowDayStats(Viewer& v);
void ShowDateRange(Viewer& v);
void ShowVisitorLog(Viewer& v);

}  // namespace statsboard
