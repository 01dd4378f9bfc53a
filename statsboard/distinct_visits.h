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
//
// A tailored collation, a line with any other byte, a stamp lower than the
// one before, or a line held first (HoldFirst) gives the bounded way up;
// the caller then counts again from the start with collation keys, which
// give the same visits for any log.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/collation.h"

namespace statsboard {

struct DistinctVisits {
  enum class Way { Bounded, GivenUp, Keyed };
  const platform::CollationKeys* collation = nullptr;
  Way way = Way::Keyed;
  bool started = false;                  // a stamp is current
  std::string stamp;                     // the current time stamp, lower-cased
  std::vector<std::string> at_stamp;     // its lines, lower-cased: the first `held`
  std::vector<size_t> at_stamp_hashes;   // and their hashes
  size_t held = 0;
  std::unordered_set<std::string> many;  // its lines instead, when it has very many
  std::string lowered;                   // the line at hand, lower-cased
  std::unordered_set<std::string> keys;  // collation keys, on the keyed way
};

// Starts the bounded way, or gives it up at once where the collation does
// not allow it.
DistinctVisits BoundedVisits(const platform::CollationKeys& collation);
// Starts the general way: a collation key for every line.
DistinctVisits KeyedVisits(const platform::CollationKeys& collation);

// Holds the collation key of a line that is no visit of its own but, met
// first, hides the later lines that collate equal to it. The bounded way
// cannot hold it and gives up.
void HoldFirst(DistinctVisits& visits, std::string key);

// True when line collates equal to no line passed before. On the bounded
// way a line that it cannot judge gives the way up and gives false, and so
// does every later call.
bool IsNewVisit(DistinctVisits& visits, std::string_view line);

}  // namespace statsboard
