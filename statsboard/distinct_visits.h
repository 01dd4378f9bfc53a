// Which log lines of the hourly table are new visits.
//
// A visit is one distinct log line: lines that the collator calls equal
// (letter case ignored) count once, the first one met. Keeping a collation
// key for every line of two busy days costs memory that grows with the log,
// so the usual case takes a bounded way:
//
// - With the plain collation (no tailoring of the locale), two lines made
//   only of printable ASCII collate equal exactly when they are equal with
//   ASCII case ignored, and such lines share their 14-character time stamp.
// - The counter appends in time order, so the stamps of the lines rise and
//   only the current stamp's lines need to be held.
// - A line with any other byte (an accented page name, a control byte) is
//   rare. Where each of its bytes collates equal to a short piece of
//   printable ASCII (nothing, for a control byte) and the line to those
//   pieces joined, it stands for that plain line; where one of its bytes
//   has no such piece, it collates equal to no plain line, and its
//   collation key is kept in a set of its own.
//
// A tailored collation, a stamp lower than the one before, or a line whose
// pieces do not join up gives the bounded way up; the caller then counts
// again from the start with collation keys, which give the same visits for
// any log.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

#include "platform/collation.h"
#include "platform/hash.h"

namespace statsboard {

// The bounded way: the lines of the current time stamp, lower-cased, and
// the lines of other bytes that collate equal to no plain line.
struct BoundedWay {
  const platform::CollationKeys* collation = nullptr;
  bool started = false;                         // a stamp is current
  std::string stamp;                            // the current time stamp, lower-cased
  std::vector<std::string> at_stamp;            // its lines, lower-cased: the first `held`
  std::vector<uint64_t> at_stamp_fingerprints;  // and their fingerprints
  size_t held = 0;
  // The held lines by fingerprint: each slot the index of one plus one, or
  // 0 where it is free.
  std::array<uint8_t, 64> by_fingerprint{};
  // Its lines instead, when it has very many.
  std::unordered_set<std::string, platform::TextHash, std::equal_to<>> many;
  std::string lowered;                          // the line at hand, lower-cased
  // Lines of other bytes that collate equal to no plain line, by key.
  std::unordered_set<std::string, platform::TextHash, std::equal_to<>> unmatched;
  // For each byte that is not printable ASCII: the lower-case printable
  // text of at most two bytes that collates equal to it, or none. Made when
  // the first such line is met.
  std::vector<std::optional<std::string>> plain_pieces;
};

// The bounded way given up: no line can be judged any more.
struct GivenUpWay {};

// The general way: the collation key of every line passed.
struct KeyedWay {
  const platform::CollationKeys* collation = nullptr;
  std::unordered_set<std::string, platform::TextHash, std::equal_to<>> keys;
};

using DistinctVisits = std::variant<BoundedWay, GivenUpWay, KeyedWay>;

// Starts the bounded way, or gives it up at once where the collation does
// not allow it.
DistinctVisits BoundedVisits(const platform::CollationKeys& collation);
// Starts the general way: a collation key for every line.
DistinctVisits KeyedVisits(const platform::CollationKeys& collation);

// Holds a line that is no visit of its own but, met first, hides the later
// lines that collate equal to it; key is its collation key.
void HoldFirst(DistinctVisits& visits, std::string_view line, std::string key);

// True when line collates equal to no line passed before. On the bounded
// way a line that it cannot judge gives the way up and gives false, and so
// does every later call.
bool IsNewVisit(DistinctVisits& visits, std::string_view line);

}  // namespace statsboard
