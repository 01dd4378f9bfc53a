// The reports over the visit log: the whole log, the log between two days,
// one visitor's visits (all three as the log table), and the counts of one
// day (as the counter statistics table).
//
// The log is streamed, not held: each report opens it (a failed open ends
// the run before the report writes anything) and then reads it once,
// keeping only what its page needs.
#pragma once

#include <string_view>

#include "platform/output.h"
#include "platform/text_file.h"
#include "statsboard/line_list.h"
#include "statsboard/viewer.h"

namespace statsboard {

// Writes the log table of the whole log: its head, a row for every
// non-empty line, in file order, and the table end. Visitor links lead to
// script_name, page links to the addresses of page_refs.
void ShowLogTable(platform::Output& out, std::string_view script_name, const LineList& page_refs,
                  platform::LineStream& log);

void ShowWholeLog(platform::Output& out, const ViewerConfig& config, const LineList& page_refs);
// Between the request's start date (default: the day of the first line)
// and its end date (default: today).
void ShowDateRange(platform::Output& out, const ViewerConfig& config, const LineList& page_refs,
                   const ViewerRequest& request);
// The lines that hold the request's visitor address, trimmed.
void ShowVisitorLog(platform::Output& out, const ViewerConfig& config, const LineList& page_refs,
                    const ViewerRequest& request);
// The counter table with each page's visits on the request's day (default:
// today).
void ShowDayStats(platform::Output& out, const ViewerConfig& config, const LineList& page_refs,
                  const ViewerRequest& request);

}  // namespace statsboard
