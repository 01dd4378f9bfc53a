#include "statsboard/distinct_visits.h"

#include <algorithm>

#include "platform/text.h"

namespace statsboard {

namespace {

constexpr size_t kStampLength = 14;

bool IsPrintableAscii(std::string_view line) {
  return std::all_of(line.begin(), line.end(),
                     [](char c) { return c >= 0x20 && c <= 0x7E; });
}

bool GiveUp(DistinctVisits& visits) {
  visits.way = DistinctVisits::Way::GivenUp;
  visits.at_stamp = {};
  return false;
}

bool IsNewBounded(DistinctVisits& visits, std::string_view line) {
  if (!IsPrintableAscii(line)) return GiveUp(visits);
  std::string lowered = platform::LowerCase(line);
  std::string_view stamp = std::string_view(lowered).substr(0, kStampLength);
  if (!visits.started || stamp != visits.stamp) {
    if (visits.started && stamp < visits.stamp) return GiveUp(visits);
    visits.started = true;
    visits.stamp = stamp;
    // A second with very many lines leaves many buckets behind; clearing
    // them at every later stamp would cost more than a new set.
    if (visits.at_stamp.bucket_count() > 64) visits.at_stamp = {};
    visits.at_stamp.clear();
  }
  return visits.at_stamp.insert(std::move(lowered)).second;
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

bool IsNewVisit(DistinctVisits& visits, std::string_view line) {
  switch (visits.way) {
    case DistinctVisits::Way::Bounded: return IsNewBounded(visits, line);
    case DistinctVisits::Way::GivenUp: return false;
    case DistinctVisits::Way::Keyed: break;
  }
  return visits.keys.insert(platform::SortKey(*visits.collation, line)).second;
}

}  // namespace statsboard
