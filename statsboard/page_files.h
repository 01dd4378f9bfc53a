// The counter file and the page-reference file.
//
// A counter file line is a page reference, "=", and the stored count; a line
// without "=" is no entry. A page-reference line starts with the reference
// and holds the page address after its first "=". The lookups scan their
// lists in order; the page-reference lookup compares only as many leading
// characters as the wanted reference has, so "page10=" is found for "page1"
// when it comes first.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/hash.h"
#include "statsboard/line_list.h"

namespace statsboard {

// The day view's visits per page reference: every log line counted once
// under the key of its entry for the selected day (other days' lines under
// the empty key).
using VisitCounts = std::unordered_map<std::string, int64_t, platform::TextHash, std::equal_to<>>;

struct CounterLine {
  std::string_view page_ref;
  std::string_view count_text;
};

// Splits a counter file line at its first "="; nothing for a line without.
std::optional<CounterLine> SplitCounterLine(std::string_view line);

// The stored count: the count text as a whole number, 0 when it is none.
int32_t StoredCount(std::string_view count_text);

// The page address of the first line of page_refs whose leading characters
// equal the wanted reference, ASCII case ignored; empty when none does.
std::string LookupPageName(const LineList& page_refs, std::string_view page_ref);

// The page reference of a day entry: its text before the first ";", empty
// when it holds none.
std::string_view DayEntryKey(std::string_view day_entry);

// Counts one day entry under its key; a line of another day counts as the
// empty entry.
void AddDayEntry(VisitCounts& day_visits, std::string_view day_entry);

// How many day entries have exactly the wanted page reference as key.
int64_t CountPageVisits(const VisitCounts& day_visits, std::string_view page_ref);

}  // namespace statsboard
