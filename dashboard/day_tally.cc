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

std::vector<uint64_t> SortedOf(const std::unordered_set<uint64_t>& set) {
  std::vector<uint64_t> sorted(set.begin(), set.end());
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

void JoinSorted(std::vector<uint64_t>& into, const std::vector<uint64_t>& other) {
  std::vector<uint64_t> joined;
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

int64_t VisitsOf(const std::array<int64_t, 24>& hours) {
  int64_t visits = 0;
  for (int64_t n : hours) visits += n;
  return visits;
}

void MergeInto(DayTally& tally, const DayTally& other) {
  for (size_t h = 0; h < 24; ++h) tally.hours[h] += other.hours[h];
  JoinSorted(tally.visitors, other.visitors);
  for (const auto& [ref, page] : other.pages) {
    PageTally& mine = tally.pages[ref];
    for (size_t h = 0; h < 24; ++h) mine.hours[h] += page.hours[h];
    JoinSorted(mine.visitors, page.visitors);
  }
}

void CountVisit(TallyCounter& counter, const VisitLine& visit) {
  if (counter.wanted && !counter.wanted(visit.day)) return;
  TallyCounter::DayCount& day = counter.days[visit.day];
  const uint64_t visitor = AddressHash(visit.address);
  ++day.hours[visit.hour];
  day.visitors.insert(visitor);
  auto page = day.pages.find(std::string(visit.ref));
  if (page == day.pages.end()) page = day.pages.emplace(std::string(visit.ref), TallyCounter::PageCount{}).first;
  ++page->second.hours[visit.hour];
  page->second.visitors.insert(visitor);
}

std::vector<DayTally> FinishTallies(TallyCounter& counter) {
  std::vector<DayTally> tallies;
  for (auto& [day, count] : counter.days) {
    DayTally tally;
    tally.day = day;
    tally.hours = count.hours;
    tally.visitors = SortedOf(count.visitors);
    for (auto& [ref, page] : count.pages)
      tally.pages.emplace(ref, PageTally{page.hours, SortedOf(page.visitors)});
    tallies.push_back(std::move(tally));
  }
  counter.days.clear();
  return tallies;
}

}  // namespace dashboard
