// The counter file and the visit log, as the counter writes them.
//
// Counter file: one line "reference=count" per page, CR LF ends each line.
// A visit rewrites the whole file: the new text goes to a temporary file
// beside it, which is then renamed over the old one, so a reader sees
// either the old or the new file, never half of one. Writers take an
// exclusive flock on the counter file itself and re-check after locking
// that the path still names the file they locked (another writer may have
// renamed a new file into place meanwhile); a reader holding a shared
// flock keeps a writer waiting, and is kept waiting by one.
//
// Visit log: one line per visit, appended under an exclusive flock:
// "yyyymmddhhmmss" in local time, one blank, the page reference, ";", the
// visitor address, ";", CR LF. The oldest visit stays on the first line.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace counter {

// The counter file's text after one more visit to page: the first line
// whose reference (text before its first "=") equals page exactly gets its
// count plus one (a count that is not a whole number counts as 0; the count
// stops at the largest signed 32-bit value, the most the viewer reads);
// a page without a line gets "page=1" at the end. Other lines are kept,
// empty ones dropped, and every line ends in CR LF. new_count receives the
// page's new count.
std::string CountedText(std::string_view text, std::string_view page, int64_t& new_count);

// Adds one visit to page in the counter file at path, creating the file
// when missing. Gives the new count, or nothing when the file could not be
// locked within platform::kLockWait, read or replaced (the file is then
// unchanged).
std::optional<int64_t> AddPageCount(const std::string& path, std::string_view page);

// One visit line, CR LF included.
std::string FormatVisitLine(std::time_t when, std::string_view page, std::string_view address);

// Appends line to the visit log at path, creating it when missing.
bool AppendVisit(const std::string& path, std::string_view line);

}  // namespace counter
