/*
 * Splits counter-file lines into reference and count, finds a page address in the page-reference
 * list, and tallies day entries by page reference. The day view fills a VisitCounts map with
 * AddDayEntry and then reads it with CountPageVisits.
 */
#include "statsboard/page_files.h"

#include "platform/byte_search.h"
#include "platform/text.h"

namespace statsboard {

std::optional<CounterLine> SplitCounterLine(std::string_view line) {
  size_t equals = platform::FindByte(line, '=');
  if (equals == std::string_view::npos) return std::nullopt;
  return CounterLine{line.substr(0, equals), line.substr(equals + 1)};
}

int32_t StoredCount(std::string_view count_text) {
  // Text that is no whole number or lies outside int32_t, such as "12 ", "0x10" or "2147483648",
  // counts as 0.
  return platform::StrToInt(count_text).value_or(0);
}

std::string LookupPageName(const LineList& page_refs, std::string_view page_ref) {
  for (const std::string& line : page_refs) {
    // Only page_ref.size() leading characters are compared. A shorter line gives a shorter slice
    // that cannot equal page_ref, and an empty page_ref matches the first line.
    if (!platform::EqualsIgnoringAsciiCase(std::string_view(line).substr(0, page_ref.size()), page_ref))
      continue;
    size_t equals = platform::FindByte(line, '=');
    return equals == std::string::npos ? line : line.substr(equals + 1);
  }
  return {};
}

std::string_view DayEntryKey(std::string_view day_entry) {
  size_t semicolon = platform::FindByte(day_entry, ';');
  return semicolon == std::string_view::npos ? std::string_view() : day_entry.substr(0, semicolon);
}

void AddDayEntry(VisitCounts& day_visits, std::string_view day_entry) {
  std::string_view key = DayEntryKey(day_entry);
  auto found = day_visits.find(key);
  // The transparent equal_to<> lets find take the string_view as it is; a new key is stored as its
  // own string with a count of 0 before the increment.
  if (found == day_visits.end()) found = day_visits.emplace(key, 0).first;
  ++found->second;
}

int64_t CountPageVisits(const VisitCounts& day_visits, std::string_view page_ref) {
  auto found = day_visits.find(page_ref);
  return found == day_visits.end() ? 0 : found->second;
}

}  // namespace statsboard
