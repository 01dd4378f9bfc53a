// The summary of the log's closed days, kept beside the log.
//
// It holds the day tallies of the recent closed days counted from the log's
// first kept bytes: every line before `offset` whose day is `first_day` or
// later is in them, and no other line; the days before `pages_from` may have
// been counted without their pages (those a request did not need). Next to them it keeps what shows that
// the log is still the file it counted: its device and inode, and a hash of
// the kCheckBytes bytes before the offset. A reader trusts it only when the
// log is the same file, not shorter than the offset, with those bytes
// unchanged; anything else is read from the log.
//
// The file is binary, little-endian: a header (magic and version, log
// identity, offset, check hash, first day, first day with pages, number of
// days, number of visitors, header checksum), the table of every visitor hash of its days
// (in the order the visitors were first counted) and the table's places in
// the order of their hashes (to find a visitor by hash), then one record
// per day with its own length and checksum, so that a reader decodes only
// the days it needs and a cut or damaged file is refused rather than read.
// A record is a day's code (day_code.h) with its visitors numbered by their
// places in the table, which keeps a day of a few thousand visitors to a
// few kilobytes. As the table keeps the order of counting, a day counted
// afresh is written as it was coded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dashboard/day_code.h"
#include "dashboard/day_tally.h"
#include "platform/file_range.h"

namespace dashboard {

inline constexpr size_t kCheckBytes = 4096;

struct SummaryHeader {
  platform::FileIdentity log;
  int64_t offset = 0;
  uint64_t check = 0;
  Day first_day = 0;
  Day pages_from = 0;  // every day from here on holds its pages
};

// A day's record, still encoded, as the index found it.
struct DayRecord {
  Day day = 0;
  uint64_t checksum = 0;
  std::string_view bytes;
};

// A read file: the header, the visitor table and the days' records,
// oldest first.
struct SummaryIndex {
  SummaryHeader header;
  std::string_view table;  // the hashes, 8 bytes each
  std::string_view order;  // the table's places by hash, 4 bytes each
  std::vector<DayRecord> days;
};

// A summary as the pieces of its file, in order, which point into days
// where a code is written as it is, so that a long summary is not copied.
struct SummaryText {
  std::string head;  // header, table and order
  std::string record_heads;
  std::vector<std::string> renumbered;
  std::vector<std::string_view> pieces;
};

// The summary of the days (their codes in request ids) from
// header.first_day on; false when a code is not well formed.
bool EncodeSummary(const SummaryHeader& header, const std::vector<DayCode>& days, const VisitorIds& ids,
                   SummaryText* text);

// False when the text is not a whole, undamaged summary (every record's
// checksum is checked here).
bool ReadSummaryIndex(std::string_view text, SummaryIndex* index);
// The visitor ids of a request that reads this summary: its table, so that
// a visitor's id is its place in the table.
VisitorIds IdsOfTable(const SummaryIndex& index);

// Decodes a day with visitor ids as IdsOfTable gives them.
bool DecodeDayRecord(const SummaryIndex& index, const DayRecord& record, DayDetail detail, DayTally* tally);

// The hash of the bytes before an offset that the summary keeps.
uint64_t CheckHash(std::string_view bytes);

}  // namespace dashboard
