// The visit log's line views on every line of arbitrary text, and the log
// table over that text as a log file. The first line is a page-reference
// line and the text a visitor is tracked by, the rest the log.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

#include "fuzz/page_checks.h"
#include "platform/log_reader.h"
#include "platform/text_file.h"
#include "statsboard/log_reports.h"
#include "statsboard/visit_log.h"

namespace {

// Counts overlapping occurrences, because each search restarts one byte after the last hit: "aaa"
// holds "aa" twice.
size_t Occurrences(std::string_view text, std::string_view part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Each view must stay inside the line's fixed layout, and any broken bound traps. The day key is
// at most the first 8 bytes. The remainder starts at byte 15. A page reference is followed by ';'
// at the start of the remainder. The visitor address fits in the remainder.
void CheckViews(std::string_view line) {
  using namespace statsboard;
  if (DayKey(line).size() > 8 || DayKey(line) != line.substr(0, 8)) __builtin_trap();
  if (auto hour = Hour(line); hour && (*hour < -9 || *hour > 99)) __builtin_trap();
  std::string_view remainder = Remainder(line);
  if (remainder != (line.size() > 15 ? line.substr(15) : std::string_view())) __builtin_trap();
  auto page_ref = PageReference(line);
  if (page_ref && (page_ref->find(';') != std::string_view::npos ||
                   remainder.substr(0, page_ref->size() + 1) != std::string(*page_ref) + ";"))
    __builtin_trap();
  if (VisitorAddress(line).size() > remainder.size()) __builtin_trap();
  // The day entry may take at most the line's length minus 16, and a line of 16 bytes or fewer
  // allows only an empty entry.
  if (DayEntry(line).size() + 16 > std::max<size_t>(line.size(), 16)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t cut = input.find('\n');
  // Input without a newline has no page-reference line and is not checked.
  if (cut == std::string_view::npos) return 0;
  std::string_view log = input.substr(cut + 1);

  const std::string_view wanted = input.substr(0, cut);
  size_t rows = 0, holding = 0;
  for (const std::string& line : platform::SplitLines(log)) {
    CheckViews(line);
    // Each non-empty line is expected to give one white table row, which is compared at the end.
    rows += !line.empty();
    // An empty wanted text counts no line, so the stream must then find none either.
    holding += !wanted.empty() && line.find(wanted) != std::string::npos;
  }

  // One scratch file serves the whole process and is rewritten for each input.
  static const fuzzing::ScratchFile file("visit_log_fuzz");
  file.Write(log);
  platform::Output out;
  const statsboard::LineList page_refs = {std::string(input.substr(0, cut))};
  platform::LineStream stream = platform::OpenLineStream(file.path);
  size_t found = 0;
  // Each line the stream hands on must hold wanted and lie at its reported start offset in the log
  // as written. Together with the count check below, the stream must find exactly the lines
  // counted in the split.
  platform::ForEachLineHolding(stream, wanted, [&](std::string_view line, long long start) {
    if (line.find(wanted) == std::string_view::npos || log.substr(static_cast<size_t>(start), line.size()) != line)
      __builtin_trap();
    ++found;
  });
  if (found != holding) __builtin_trap();
  statsboard::ShowLogTable(out, "/cgi-bin/statsboard", page_refs, stream);
  // The table may contain only these tags, so any other markup in the output traps.
  if (!fuzzing::OnlyOwnMarkup(out.buffer, {"<table ", "</table>", "<tr>", "<tr ", "</tr>", "<td ",
                                           "<td>", "</td>", "<font ", "<center>", "</center>", "<b>",
                                           "</b>", "<a href=", "</a>"}))
    __builtin_trap();
  if (Occurrences(out.buffer, "<tr bgcolor=#FFFFFF>") != rows) __builtin_trap();
  return 0;
}
