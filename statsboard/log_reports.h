// The reports over the visit log: the whole log, the log between two days,
// one visitor's visits (all three as the log table), and the counts of one
// day (as the counter statistics table).
//
// The log is streamed, not held: each report opens it (a failed open ends
// the run before the report writes anything) and then reads it once,
// keeping only what its page needs.
#pragma once

#include "platform/text_file.h"
#include "statsboard/viewer.h"

namespace statsboard {

// Writes the log table of the whole log: its head, a row for every
// non-empty line, in file order, and the table end.
void ShowLogTable(Viewer& v, platform::LineStream& log);

void ShowWholeLog(Viewer& v);
// Between "startdate=" (default: the day of the first line) and "enddate="
// (default: today).
void ShowDateRange(Viewer& v);
// The lines that hold the "ipaddr=" value, trimmed.
void ShowVisitorLog(Viewer& v);
// The counter table with each page's visits on "day=" (default: today).
void ShowDayStats(Viewer& v);

}  // namespace statsboard
