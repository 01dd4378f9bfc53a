// The counter file and the visit log, as the counter writes them.
//
// Counter file: one line "reference=count" per page, CR LF ends each line.
// A visit rewrites the whole file through platform's locked writer: the new
// text goes to a temporary file beside it, which is then renamed over the
// old one, so a reader sees either the old or the new file, never half of
// one; a reader holding a shared flock keeps a writer waiting, and is kept
// waiting by one.
//
// Visit log: one line per visit, appended under an exclusive flock:
// "yyyymmddhhmmss" in local time, one blank, the page reference, ";", the
// visitor address, ";", CR LF. The oldest visit stays on the first line.
//
// A visit is counted only when both files take it, in this order, all
// under the counter file's lock: the new counter file is written and synced
// beside the old one, the log line is appended, and then the new file is
// renamed into place. A log line that cannot be written drops the new
// counter file, so the visit is not counted. A crash between the append and
// the rename leaves the log one line ahead of the counts for each visit it
// cut short; the counts are never ahead of the log, and neither file is
// ever half written. The new counter file is synced before the rename; the
// log is not synced on each hit, so after a power failure (rather than a
// crash of the program) what the file system kept of the log's last lines
// decides.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace counter {

// Decides whether a page that the counter file does not hold yet may get a
// line, given how many pages the file holds.
using NewPageCheck = std::function<bool(size_t pages)>;

// The counter file's text after one more visit to page: the first line
// whose reference (text before its first "=") equals page exactly gets its
// count plus one (a count that is not a whole number counts as 0; the count
// stops at the largest signed 32-bit value, the most the viewer reads);
// a page without a line gets "page=1" at the end, when may_add allows it,
// and otherwise there is no new text. Other lines are kept, empty ones
// dropped, and every line ends in CR LF. new_count receives the page's new
// count.
std::optional<std::string> CountedText(std::string_view text, std::string_view page,
                                       const NewPageCheck& may_add, int64_t& new_count);

// The count that the counter file at path holds for page, read under a
// shared lock: 0 for a page without a line or a missing file; nothing when
// the file cannot be read.
std::optional<int64_t> StoredPageCount(const std::string& path, std::string_view page);

// One visit line, CR LF included.
std::string FormatVisitLine(std::time_t when, std::string_view page, std::string_view address);

// Counts one visit to page: one more in the counter file at stat_path and
// log_line appended to the visit log at log_path, both created when
// missing. Gives the new count, or nothing when the visit was not counted:
// a page refused by may_add, or a file that could not be locked within
// platform::kLockWait, read or written. Both files are then unchanged.
std::optional<int64_t> RecordVisit(const std::string& stat_path, const std::string& log_path,
                                   std::string_view page, std::string_view log_line,
                                   const NewPageCheck& may_add);

}  // namespace counter
