// The counter file and the visit log, as the counter writes them.
//
// Counter file: one line "reference=count" per page, CR LF ends each line.
// A reader holding a shared flock on it keeps the counter waiting, and is
// kept waiting by it; either way the reader sees whole lines and counts.
//
// Visit log: one line per visit, appended under an exclusive flock:
// "yyyymmddhhmmss" in local time, one blank, the page reference, ";", the
// visitor address, ";", CR LF. The oldest visit stays on the first line.
//
// The log is the record. A hit holds the counter file's lock and the log's
// for its whole length, and with the index beside the counter file
// (count_index.h) it touches only its page's line: it appends its log
// line, notes in the index how far the log is then counted, and writes the
// count's new digits over the old ones. Only a new page, a count that
// gains a digit, a file in another form, an index that is missing or
// stale, or a counter file that is not the one the index was written for
// makes it rewrite the whole file: the new text goes to a temporary
// file, synced, a new index for it is put in place, the log line is
// appended, and the temporary file is renamed over the old one, so a
// reader sees either the old or the new file, never half of one.
//
// A hit killed at any point leaves its visit either counted or in the log
// past what the index says is counted; the next hit counts such visits
// again into the file, so the files agree after it and no count goes back.
// A counter file that is not the one the index was written for (edited by
// its owner, in place or through a new file, or a backup put back; see
// count_index.h for how it is told) is the truth: the next hit counts from
// its figures, adds its own visit and counts no log line again, so a page
// the owner removed stays away until it is visited again.
// A log line that cannot be written leaves both files unchanged. Nothing is
// synced on a hit that changes a count in place: after a power failure
// (rather than a crash of the program) the last counts and log lines are
// what the file system kept of them. An index deleted while the program
// was killed mid-hit loses that hit's count, not its log line.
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
// shared lock (through the index when it knows the line): 0 for a page
// without a line or a missing file; nothing when the file cannot be read.
std::optional<int64_t> StoredPageCount(const std::string& path, std::string_view page);

// The counter file's text with one more visit for each whole visit line in
// log_text (a page that has no line gets one); a line cut short, or one
// whose page reference is empty or holds "=", is skipped.
std::string WithLoggedVisits(std::string_view text, std::string_view log_text);

// One visit line, CR LF included.
std::string FormatVisitLine(std::time_t when, std::string_view page, std::string_view address);

// Counts one visit to page: one more in the counter file at stat_path and
// log_line appended to the visit log at log_path, both created when
// missing. Gives the new count, or nothing when the visit was not counted:
// a page refused by may_add, or a file that could not be locked, read or
// written. A visit that cannot have the counter file's lock within
// platform::kLockWait is only logged, for the next hit to count, and gives
// the stored count plus one; for a page that the index does not show, it
// gives nothing and is not logged. A visit not counted leaves both files
// unchanged, unless the failure came after its log line was written: then
// the next hit counts it.
std::optional<int64_t> RecordVisit(const std::string& stat_path, const std::string& log_path,
                                   std::string_view page, std::string_view log_line,
                                   const NewPageCheck& may_add);

}  // namespace counter
