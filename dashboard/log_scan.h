// Reading the visit log from a day on.
//
// The log is in time order, so a request that needs only its recent days
// reads most lines only to pass them by. A line is passed by when its first
// eight bytes, taken as a "yyyymmdd" key, are below the first day wanted:
// digit keys order as their dates, and a line whose key is below that
// cannot be a visit of a wanted day, wherever it stands in the log. Every
// other line (a visit of a wanted day, a line of no day, a visit out of
// order) is handed on, so that the figures stay exact on any log; passing
// by costs a comparison a line, without the line being taken apart.
#pragma once

#include <functional>
#include <string_view>

#include "dashboard/calendar.h"
#include "platform/text_file.h"

namespace dashboard {

// Calls on_line(line, end) for each line from offset begin (a line's
// start) that is not passed by, with the offset just after the line's
// end, and on_passed(end) before such a line and at the end of the file
// when lines were passed by since the last call, with the offset just
// after the last of them.
//
// Given on_restart, a long log read from its start may be read in two
// parts at once (platform/log_split.h): the lines from the first of a
// wanted day on are handed out while a second thread checks that every
// line before it is passed by. Should one not be, on_restart is called
// and every line is handed out again, in order from the start.
void ForEachLineFromDay(platform::LineStream& log, long long begin, Day from,
                        const std::function<void(std::string_view line, long long end)>& on_line,
                        const std::function<void(long long end)>& on_passed,
                        const std::function<void()>& on_restart = {});

}  // namespace dashboard
