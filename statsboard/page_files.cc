#include "statsboard/page_files.h"

#include "platform/text.h"

namespace statsboard {

std::optional<CounterLine> SplitCounterLine(std::string_view line) {
  size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return CounterLine{line.substr(0, equals), line.substr(equals + 1)};
}

int32_t StoredCount(std::string_view count_text) {
  return platform::StrToInt(count_text).value_or(0);
}

std::string LookupPageName(const LineList& page_refs, std::string_view page_ref) {
  for (const std::string& line : page_refs) {
    if (!platform::EqualsIgnoringAsciiCase(std::string_view(line).substr(0, page_ref.size()), page_ref))
      continue;
    size_t equals = line.find('=');
    return equals == std::string::npos ? line : line.substr(equals + 1);
  }
  return {};
}

std::string_view DayEntryKey(std::string_view day_entry) {
  size_t semicolon = day_entry.find(';');
  return semicolon == std::string_view::npos ? std::string_view() : day_entry.substr(0, semicolon);
}

int64_t CountPageVisits(const LineList& day_log_lines, std::string_view page_ref) {
  int64_t count = 0;
  for (const std::string& entry : day_log_lines)
    if (DayEntryKey(entry) == page_ref) ++count;
  return count;
}

}  // namespace statsboard
