// The hourly table: visits per hour of yesterday and today, with a total
// for each day.
//
// A visit is one distinct log line: lines that the collator calls equal
// (letter case ignored) count once, and the first of them in the log is the
// one held (distinct_visits.h). Only the lines of the two days, and the rare
// other lines that can collate equal to one of them, matter, and the log is
// streamed rather than held. A line of either day whose hour is not a whole
// number from 0 to 24 counts nowhere; the hour 24 is counted but not shown.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/output.h"
#include "platform/text_file.h"

namespace statsboard {

// "-" for 0, otherwise the number in bold.
std::string FormatHourCell(int64_t count);

// Writes the table from the lines of the opened log; the days are taken
// from now.
void ShowHourlyStats(platform::Output& out, std::time_t now, platform::LineStream& log);

}  // namespace statsboard
