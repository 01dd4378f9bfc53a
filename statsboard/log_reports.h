// The reports over the visit log: the whole log, the log between two days,
// one visitor's visits (all three as the log table), and the counts of one
// day (as the counter statistics table).
//
// The log is streamed, not held: each report opens it (a failed open ends
// the run before the report writes anything) and then reads it once,
// keeping only what its page needs.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "platform/output.h"
#include "platform/text_file.h"
#include "statsboard/line_list.h"

namespace statsboard {

// Writes the log table of the whole log: its head, a row for every
// non-empty line, in file order, and the table end. Visitor links lead to
// script_name, page links to the addresses of page_refs.
void ShowLogTable(platform::Output& out, std::string_view script_name, const LineList& page_refs,
                  platform::LineStream& log);

void ShowWholeLog(platform::Output& out, const std::string& log_path, std::string_view script_name,
                  const LineList& page_refs);
// The lines between start_date (none: the day of the first line) and
// end_date (none: today, taken from now), as log_filters.h's DateRange
// holds them.
void ShowDateRange(platform::Output& out, const std::string& log_path, std::string_view script_name,
                   const LineList& page_refs, const std::optional<std::string>& start_date,
                   const std::optional<std::string>& end_date, std::time_t now);
// The lines that hold the visitor address, trimmed; none or an empty one is
// invalid.
void ShowVisitorLog(platform::Output& out, const std::string& log_path, std::string_view script_name,
                    const LineList& page_refs, const std::optional<std::string>& ip_address);
// The counter table with each page's visits on day (none: today, taken
// from now); an empty day shows the default view.
void ShowDayStats(platform::Output& out, const std::string& log_path, const std::string& stat_file_path,
                  const LineList& page_refs, const std::optional<std::string>& day, std::time_t now);

}  // namespace statsboard
