// The counter-file and page-reference readers over arbitrary text: the first
// line is a wanted page reference, the rest is read as a counter file, as a
// page-reference file and as day entries, and the counter table is written
// from it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

#include "fuzz/page_checks.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "statsboard/counter_stats.h"
#include "statsboard/page_files.h"

namespace {

// Plain digits that fit in 32 bits, as the counter writes its counts.
std::optional<int64_t> PlainCount(std::string_view text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace statsboard;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t cut = input.find('\n');
  if (cut == std::string_view::npos) return 0;
  std::string_view wanted = input.substr(0, cut);
  std::string_view text = input.substr(cut + 1);
  LineList lines = platform::SplitLines(text);

  for (const std::string& line : lines) {
    auto split = SplitCounterLine(line);
    if (split && (split->page_ref.find('=') != std::string_view::npos ||
                  std::string(split->page_ref) + "=" + std::string(split->count_text) != line))
      __builtin_trap();
    if (!split && line.find('=') != std::string::npos) __builtin_trap();
    if (split) {
      auto plain = PlainCount(split->count_text);
      if (plain && StoredCount(split->count_text) != *plain) __builtin_trap();
    }
  }
  std::string address = LookupPageName(lines, wanted);
  if (!address.empty()) {
    bool from_a_line = false;
    for (const std::string& line : lines)
      from_a_line = from_a_line ||
                    (platform::EqualsIgnoringAsciiCase(std::string_view(line).substr(0, wanted.size()), wanted) &&
                     std::string_view(line).ends_with(address));
    if (!from_a_line) __builtin_trap();
  }
  // The day counts of the lines taken as day entries equal a scan of them.
  VisitCounts day_visits;
  int64_t scanned = 0;
  for (const std::string& line : lines) {
    AddDayEntry(day_visits, line);
    scanned += DayEntryKey(line) == wanted;
  }
  if (CountPageVisits(day_visits, wanted) != scanned) __builtin_trap();

  static const fuzzing::ScratchFile file("page_files_fuzz");
  file.Write(text);
  platform::Output out;
  ShowCounterStats(out, file.path, file.path + ".none", lines, 0);
  if (!fuzzing::OnlyOwnMarkup(out.buffer, {"<table ", "</table>", "<tr>", "<tr ", "</tr>", "<td ",
                                           "<td>", "</td>", "<font ", "<center>", "</center>", "<b>",
                                           "</b>", "<p>", "<a href=", "</a>"}))
    __builtin_trap();
  if (!std::string_view(out.buffer).ends_with("<p><center>No Log File!\r\n")) __builtin_trap();
  return 0;
}
