// Reports that are not written yet write nothing.
#include "statsboard/reports.h"

namespace statsboard {

void ShowCounterStats(Viewer&) {}
void ShowWholeLog(Viewer&) {}
void ShowDayStats(Viewer&) {}
void ShowDateRange(Viewer&) {}
void ShowVisitorLog(Viewer&) {}

}  // namespace statsboard
