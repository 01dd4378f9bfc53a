#include "statsboard/distinct_visits.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>

namespace statsboard {

namespace {

constexpr size_t kStampLength = 14;

// A second rarely holds more lines than this; past it they go to a set.
constexpr size_t kFewLines = 32;

bool GiveUp(DistinctVisits& visits) {
  visits.way = DistinctVisits::Way::GivenUp;
  visits.at_stamp = {};
  visits.at_stamp_hashes = {};
  visits.many = {};
  return false;
}

// Copies line into lowered with the ASCII letters in lower case; false when
// it holds a byte other than printable ASCII. One pass without an early
// exit, which the compiler turns into steps of many bytes.
bool LowerPrintableAscii(std::string_view line, std::string& lowered) {
  lowered.resize(line.size());
  const unsigned char* in = reinterpret_cast<const unsigned char*>(line.data());
  unsigned char* out = reinterpret_cast<unsigned char*>(lowered.data());
  unsigned char outside = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const unsigned char c = in[i];
    outside |= static_cast<unsigned char>(c - 0x20) > 0x7E - 0x20;
    out[i] = static_cast<unsigned char>(c + (static_cast<unsigned char>(c - 'A') <= 'Z' - 'A') * ('a' - 'A'));
  }
  return !outside;
}

bool IsNewBounded(DistinctVisits& visits, std::string_view line) {
  std::string& lowered = visits.lowered;
  if (!LowerPrintableAscii(line, lowered)) return GiveUp(visits);
  std::string_view stamp = std::string_view(lowered).substr(0, kStampLength);
  if (!visits.started || stamp != visits.stamp) {
    if (visits.started && stamp < visits.stamp) return GiveUp(visits);
    visits.started = true;
    visits.stamp = stamp;
    visits.held = 0;
    if (!visits.many.empty()) visits.many = {};
  }
  if (!visits.many.empty()) return visits.many.insert(lowered).second;
  // A busy second holds many lines: their hashes are compared first.
  const size_t hash = std::hash<std::string_view>{}(lowered);
  for (size_t i = 0; i < visits.held; ++i)
    if (visits.at_stamp_hashes[i] == hash && visits.at_stamp[i] == lowered) return false;
  if (visits.held == kFewLines) {
    visits.many.insert(visits.at_stamp.begin(), visits.at_stamp.begin() + kFewLines);
    visits.many.insert(lowered);
    return true;
  }
  // The held strings keep their buffers from second to second.
  if (visits.held < visits.at_stamp.size()) {
    visits.at_stamp[visits.held].assign(lowered);
    visits.at_stamp_hashes[visits.held] = hash;
  } else {
    visits.at_stamp.push_back(lowered);
    visits.at_stamp_hashes.push_back(hash);
  }
  ++visits.held;
  return true;
}

}  // namespace

DistinctVisits BoundedVisits(const platform::CollationKeys& collation) {
  DistinctVisits visits;
  visits.collation = &collation;
  visits.way = platform::IsPlainCollation(collation) ? DistinctVisits::Way::Bounded
                                                    : DistinctVisits::Way::GivenUp;
  return visits;
}

DistinctVisits KeyedVisits(const platform::CollationKeys& collation) {
  DistinctVisits visits;
  visits.collation = &collation;
  visits.way = DistinctVisits::Way::Keyed;
  return visits;
}

void HoldFirst(DistinctVisits& visits, std::string key) {
  switch (visits.way) {
    case DistinctVisits::Way::Bounded: GiveUp(visits); return;
    case DistinctVisits::Way::GivenUp: return;
    case DistinctVisits::Way::Keyed: visits.keys.insert(std::move(key)); return;
  }
}

bool IsNewVisit(DistinctVisits& visits, std::string_view line) {
  switch (visits.way) {
    case DistinctVisits::Way::Bounded: return IsNewBounded(visits, line);
    case DistinctVisits::Way::GivenUp: return false;
    case DistinctVisits::Way::Keyed: break;
  }
  return visits.keys.insert(platform::SortKey(*visits.collation, line)).second;
}

}  // namespace statsboard
