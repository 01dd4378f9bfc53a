// Reading the visit log from a day on.
//
// The counter writes the log in time order, so a request that needs only
// some recent days finds where they begin by halving (a few small reads)
// and reads on from there: its cost grows with the days it needs, not with
// the log. The search aims kOrderSlackDays before the first day wanted, so
// that lines written out of order by a clock set back (up to that many
// days) are still read. From there a line is passed by when its first
// eight bytes, taken as a "yyyymmdd" key, are below the first day wanted:
// digit keys order as their dates, so such a line cannot be a visit of a
// wanted day. Every other line (a visit of a wanted day, a line of no day,
// a visit of an older day out of order) is handed on; passing by costs a
// comparison a line, without the line being taken apart.
#pragma once

#include <functional>
#include <string_view>

#include "dashboard/calendar.h"
#include "platform/text_file.h"

namespace dashboard {

inline constexpr int kOrderSlackDays = 7;

// Calls on_line(line, start) for each line of the log that is not passed
// by, in file order, with the offset where the line starts.
void ForEachLineFromDay(platform::LineStream& log, Day from,
                        const std::function<void(std::string_view line, long long start)>& on_line);

}  // namespace dashboard
