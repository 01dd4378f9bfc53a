#include "dashboard/day_tally.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace dashboard {

namespace {

uint64_t Mix(uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

void JoinSorted(std::vector<VisitorId>& into, const std::vector<VisitorId>& other) {
  std::vector<VisitorId> joined;
  joined.reserve(into.size() + other.size());
  std::set_union(into.begin(), into.end(), other.begin(), other.end(), std::back_inserter(joined));
  into = std::move(joined);
}

}  // namespace

// Eight bytes at a time, each word mixed in, the length folded in last so
// that "a" and "a\0" differ.
uint64_t AddressHash(std::string_view address) {
  uint64_t hash = 0x9e3779b97f4a7c15ULL;
  size_t i = 0;
  for (; i + 8 <= address.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, address.data() + i, 8);
    hash = Mix(hash ^ word);
  }
  uint64_t tail = 0;
  if (i < address.size()) std::memcpy(&tail, address.data() + i, address.size() - i);
  return Mix(hash ^ tail ^ (uint64_t{address.size()} << 56));
}

VisitorId IdOf(VisitorIds& ids, uint64_t hash) {
  if (ids.table_size > 0) {
    auto table_end = ids.hashes.begin() + static_cast<ptrdiff_t>(ids.table_size);
    auto place = std::lower_bound(ids.hashes.begin(), table_end, hash);
    if (place != table_end && *place == hash) return static_cast<VisitorId>(place - ids.hashes.begin());
  }
  auto [other, added] = ids.others.try_emplace(hash, static_cast<VisitorId>(ids.hashes.size()));
  if (added) ids.hashes.push_back(hash);
  return other->second;
}

namespace {

std::vector<VisitorId> SortedIds(const VisitorSet& set) {
  std::vector<uint64_t> values = SortedVisitors(set);
  return std::vector<VisitorId>(values.begin(), values.end());
}

}  // namespace

int64_t VisitsOf(const std::array<int64_t, 24>& hours) {
  int64_t visits = 0;
  for (int64_t n : hours) visits += n;
  return visits;
}

void MergeInto(DayTally& tally, const DayTally& other) {
  for (size_t h = 0; h < 24; ++h) tally.hours[h] += other.hours[h];
  JoinSorted(tally.visitors, other.visitors);
  for (const auto& [ref, page] : other.pages) {
    auto [mine, added] = tally.pages.try_emplace(ref, page);
    if (added) continue;
    mine->second.visits += page.visits;
    if (mine->second.hours.empty() || page.hours.empty()) {
      mine->second.hours.clear();
    } else {
      for (size_t h = 0; h < 24; ++h) mine->second.hours[h] += page.hours[h];
    }
    JoinSorted(mine->second.visitors, page.visitors);
  }
}

namespace {

void FinishDay(TallyCounter& counter) {
  if (!counter.counting) return;
  DayTally tally;
  tally.day = counter.day;
  tally.hours = counter.hours;
  tally.visitors = SortedIds(counter.visitors);
  for (auto& [ref, page] : counter.pages)
    tally.pages.emplace(ref, PageTally{VisitsOf(page.hours), std::vector<int64_t>(page.hours.begin(), page.hours.end()),
                                       SortedIds(page.visitors)});
  auto [it, added] = counter.done.try_emplace(counter.day);
  if (added) it->second = std::move(tally);
  else MergeInto(it->second, tally);
  counter.counting = false;
  counter.hours = {};
  ClearVisitors(counter.visitors);
  counter.pages.clear();
}

}  // namespace

void CountVisit(TallyCounter& counter, const VisitLine& visit) {
  if (!counter.needed.Holds(visit.day) && visit.day < counter.keep_from) return;
  if (!counter.counting || visit.day != counter.day) {
    FinishDay(counter);
    counter.counting = true;
    counter.day = visit.day;
  }
  const VisitorId visitor = IdOf(*counter.ids, AddressHash(visit.address));
  ++counter.hours[visit.hour];
  InsertVisitor(counter.visitors, visitor);
  auto page = counter.pages.find(visit.ref);
  if (page == counter.pages.end()) page = counter.pages.emplace(std::string(visit.ref), TallyCounter::PageCount{}).first;
  ++page->second.hours[visit.hour];
  InsertVisitor(page->second.visitors, visitor);
}

std::vector<DayTally> FinishTallies(TallyCounter& counter) {
  FinishDay(counter);
  std::vector<DayTally> tallies;
  for (auto& [day, tally] : counter.done) tallies.push_back(std::move(tally));
  counter.done.clear();
  return tallies;
}

std::vector<DayTally> JoinTallies(std::vector<DayTally> a, std::vector<DayTally> b) {
  std::map<Day, DayTally> days;
  for (std::vector<DayTally>* list : {&a, &b})
    for (DayTally& tally : *list) {
      auto [it, added] = days.try_emplace(tally.day);
      if (added) it->second = std::move(tally);
      else MergeInto(it->second, tally);
    }
  std::vector<DayTally> joined;
  for (auto& [day, tally] : days) joined.push_back(std::move(tally));
  return joined;
}

}  // namespace dashboard
