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

// Calls on_line(line, start) for each line of the log that is not passed
// by, in file order, with the offset where the line starts.
void ForEachLineFromDay(platform::LineStream& log, Day from,
                        const std::function<void(std::string_view line, long long start)>& on_line);

}  // namespace dashboard
