// A day's tally as bytes: the form of a day's record in the summary file.
//
// A record holds the day's visits by hour, its visitors, then the number of
// its pages + 1 (0 for a day counted without its pages) and per page (in
// byte order of the reference) the reference, its visits by hour and its
// visitors. Hours are a bit mask of the hours that had visits followed by
// their counts; visitors are ascending numbers, each written as the varint
// of its distance from the one before. Counting writes a day in this form
// as soon as the day ends, numbering visitors by their request ids; the
// summary renumbers them by their places in its table. A record read from
// a summary is in request ids for a request whose ids are that table's
// (IdsOfTable), so it can be kept as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dashboard/day_tally.h"

namespace dashboard {

// Appends the record of a tally; a page without hours is written with none.
void EncodeDayCode(const DayTally& tally, std::string& out);

// How much of a day to decode: its visits and visitors only (enough for
// the period before the one shown), its pages too, or also their hours.
enum class DayDetail { kVisitors, kPages, kPageHours };

// Decodes the record of a day whose visitor numbers are all below bound;
// false when it is not a whole, well-formed record. A day counted without
// its pages comes with pages_counted false.
bool DecodeDayCode(Day day, std::string_view bytes, uint64_t bound, DayDetail detail, DayTally* tally);

// Marks the visitors of a record's day (its pages' are among them) in used,
// indexed by number; false when the record is not well formed.
bool MarkDayVisitors(std::string_view bytes, std::vector<bool>& used);

// A visitor number that has none in a renumbering.
inline constexpr uint32_t kNoNumber = UINT32_MAX;

// Appends the record with every visitor number n replaced by number_of[n],
// which must keep their order; false when the record is not well formed or
// a number has none (kNoNumber).
bool RenumberDayCode(std::string_view bytes, const std::vector<uint32_t>& number_of, std::string& out);

// Joins codes of the same days into one list, oldest day first; two codes
// of one day are decoded, merged and written again. False when one of
// those is not well formed.
bool JoinDayCodes(std::vector<DayCode> a, std::vector<DayCode> b, uint64_t bound, std::vector<DayCode>* joined);

}  // namespace dashboard
