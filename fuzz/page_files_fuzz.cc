// The counter-file and page-reference readers over arbitrary text: the first
// line is a wanted page reference, the rest is read as a counter file, as a
// page-reference file and as day entries, and the counter table is written
// from it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

#include "platform/text.h"
#include "platform/text_file.h"
#include "statsboard/counter_stats.h"
#include "statsboard/page_files.h"

namespace {

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// Every "<" of the table opens one of its own elements, and the text of
// each href value cannot end the attribute.
bool OnlyOwnMarkup(std::string_view page) {
  constexpr std::string_view kOwn[] = {"<table ", "</table>", "<tr>", "<tr ", "</tr>", "<td ",
                                       "<td>", "</td>", "<font ", "<center>", "</center>", "<b>", "</b>",
                                       "<p>", "<a href=", "</a>"};
  for (size_t at = page.find('<'); at != std::string_view::npos; at = page.find('<', at + 1)) {
    std::string_view rest = page.substr(at);
    bool known = false;
    for (std::string_view tag : kOwn) known = known || StartsWith(rest, tag);
    if (!known) return false;
    if (StartsWith(rest, "<a href=")) {
      std::string_view value = rest.substr(8, rest.find('>') - 8);
      for (unsigned char c : value)
        if (c <= ' ' || c == '"' || c == '\'' || c == '`' || c == '<' || c == 0x7F) return false;
    }
  }
  return true;
}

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

struct CounterFile {
  std::string path;
  CounterFile() {
    char name[] = "/tmp/page_files_fuzz_XXXXXX";
    int fd = ::mkstemp(name);
    if (fd < 0) std::abort();
    ::close(fd);
    path = name;
  }
  ~CounterFile() { ::unlink(path.c_str()); }
  void Write(std::string_view text) const {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size()) std::abort();
    std::fclose(file);
  }
};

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
    if (split && (split->PageRef.find('=') != std::string_view::npos ||
                  std::string(split->PageRef) + "=" + std::string(split->CountText) != line))
      __builtin_trap();
    if (!split && line.find('=') != std::string::npos) __builtin_trap();
    if (split) {
      auto plain = PlainCount(split->CountText);
      if (plain && StoredCount(split->CountText) != *plain) __builtin_trap();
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

  static const CounterFile file;
  file.Write(text);
  platform::Output out;
  Viewer v;
  v.cgi.Out = &out;
  v.StatFilePath = file.path;
  v.LogFilePath = file.path + ".none";
  v.PageRefs = lines;
  ShowCounterStats(v);
  if (!OnlyOwnMarkup(out.buffer)) __builtin_trap();
  if (!std::string_view(out.buffer).ends_with("<p><center>No Log File!\r\n")) __builtin_trap();
  return 0;
}
