/*
 * Counts one pass of visit lines into the period's tally, the previous period's tally and each
 * day's figures. A CountPlan fixes the days, and Count keeps one day open at a time. An exact
 * count numbers addresses by hash; an estimate feeds sketches instead. After the pass,
 * DaysToCountAgain names the days that lines came back to, CountAgain recounts them, and Finish
 * must run before the tallies or Days are read.
 */
#include "dashboard/tally.h"

#include <algorithm>

namespace dashboard {

CountPlan OverviewPlan(const Period& period) {
  return {RangeOf(period), RangeOf(PreviousPeriod(period)), std::nullopt};
}

CountPlan PageStoryPlan(const Period& period, const std::string& ref) {
  return {RangeOf(period), std::nullopt, ref};
}

namespace {

// Sorts numbers and cuts them to the distinct ones.
void SortDistinct(std::vector<uint64_t>& numbers) {
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
}

}  // namespace

// needed_ runs from the earlier first day to the period's last: a period of days 10 to 19 with a
// previous of 0 to 9 gives 0 to 19, so 20 slots per day array.
PeriodCounter::PeriodCounter(const CountPlan& plan)
    : needed_{plan.previous ? std::min(plan.previous->first, plan.period.first) : plan.period.first,
              plan.period.last},
      plan_(plan),
      estimate_(plan.period.Length() > kExactVisitorDays) {
  period_.visitors_estimated = previous_.visitors_estimated = estimate_;
  const size_t days = static_cast<size_t>(needed_.Length());
  day_visits_.assign(days, 0);
  day_visitors_.assign(days, 0);
  closed_.assign(days, false);
  // Room that is paid for only where it is written: the pairs of a month
  // of a busy site go in without the copies of a growing vector.
  if (!estimate_) pages_.pairs.reserve(size_t{1} << 20);
}

bool PeriodCounter::Wanted(const VisitLine& visit) const {
  return needed_.Holds(visit.day) && (!plan_.page || visit.ref == *plan_.page);
}

uint32_t PeriodCounter::IdOf(uint64_t address_hash) {
  auto [it, added] = ids_.try_emplace(address_hash, static_cast<uint32_t>(ids_.size()));
  // A new id starts with a last day before needed_, which no wanted line has, so NewToDay finds
  // its first day new.
  if (added) last_day_.push_back(needed_.first - 1);  // no day it counts
  return it->second;
}

bool PeriodCounter::NewToDay(uint64_t address_hash, uint32_t id) {
  if (estimate_) return open_day_visitors_.insert(address_hash).second;
  // This is exact only because a day's lines arrive together; a day that lines leave and return to
  // is recounted through again_.
  if (last_day_[id] == *open_day_) return false;
  last_day_[id] = *open_day_;
  return true;
}

void PeriodCounter::CloseDay() {
  if (!open_day_) return;
  closed_[static_cast<size_t>(*open_day_ - needed_.first)] = true;
  open_day_visitors_.clear();
  open_day_.reset();
}

void PeriodCounter::Add(KeyCount& count, Visitors& visitors, uint32_t id, uint64_t address_hash) {
  ++count.visits;
  if (estimate_) {
    AddVisitor(visitors.sketch, address_hash);
    return;
  }
  // Grows to max(id + 1, twice the size): id 5 with 4 flags gives 8 flags, and id 9 with 4 flags
  // gives 10.
  if (id >= visitors.seen.size()) visitors.seen.resize(std::max<size_t>(id + 1, visitors.seen.size() * 2));
  if (!visitors.seen[id]) {
    visitors.seen[id] = true;
    ++visitors.distinct;
  }
}

void PeriodCounter::Add(KeyTable& table, std::string_view key, uint32_t id, uint64_t address_hash) {
  auto it = table.numbers.find(key);
  if (it == table.numbers.end()) {
    it = table.numbers.emplace(std::string(key), static_cast<uint32_t>(table.visits.size())).first;
    table.visits.push_back(0);
    if (estimate_) table.sketches.emplace_back();
  }
  const uint32_t number = it->second;
  ++table.visits[number];
  if (estimate_) {
    AddVisitor(table.sketches[number], address_hash);
    return;
  }
  // Compacts only when the vector is full and has at least doubled since the last cut. With
  // capacity 1M and 600k distinct left, the next fill fails the test (1M < 1.2M), so push_back
  // reallocates instead.
  if (table.pairs.size() == table.pairs.capacity() && table.pairs.size() >= 2 * table.distinct_pairs) {
    SortDistinct(table.pairs);
    table.distinct_pairs = table.pairs.size();
  }
  // The key's number goes in the high 32 bits and the visitor id in the low bits, so sorting
  // groups each key's visitors.
  table.pairs.push_back(uint64_t{number} << 32 | id);
}

void PeriodCounter::Count(const VisitLine& visit) {
  if (!Wanted(visit)) return;
  const size_t at = static_cast<size_t>(visit.day - needed_.first);
  if (open_day_ != visit.day) {
    CloseDay();
    // Coming back to a closed day may have counted an address twice there, so the day is noted for
    // DaysToCountAgain.
    if (closed_[at]) revisited_.push_back(visit.day);
    open_day_ = visit.day;
  }
  const uint64_t hash = platform::HashBytes(visit.address);
  const uint32_t id = estimate_ ? 0 : IdOf(hash);
  ++day_visits_[at];
  if (NewToDay(hash, id)) ++day_visitors_[at];
  if (plan_.period.Holds(visit.day)) {
    ++period_.hours[static_cast<size_t>(visit.hour)];
    Add(period_.all, period_visitors_, id, hash);
    Add(pages_, visit.ref, id, hash);
  } else if (plan_.previous && plan_.previous->Holds(visit.day)) {
    ++previous_.hours[static_cast<size_t>(visit.hour)];
    Add(previous_.all, previous_visitors_, id, hash);
  }
}

std::vector<Day> PeriodCounter::DaysToCountAgain() {
  CloseDay();
  std::sort(revisited_.begin(), revisited_.end());
  revisited_.erase(std::unique(revisited_.begin(), revisited_.end()), revisited_.end());
  // Each noted day gets an empty set for CountAgain to fill; lines of other days are ignored
  // there.
  for (Day day : revisited_) again_[day];
  return revisited_;
}

void PeriodCounter::CountAgain(const VisitLine& visit) {
  if (!Wanted(visit)) return;
  auto day = again_.find(visit.day);
  if (day != again_.end()) day->second.insert(platform::HashBytes(visit.address));
}

int64_t PeriodCounter::DistinctOf(const Visitors& visitors) const {
  return estimate_ ? EstimateVisitors(visitors.sketch) : visitors.distinct;
}

KeyCounts PeriodCounter::Read(KeyTable& table) const {
  std::vector<int64_t> visitors(table.visits.size(), 0);
  if (estimate_) {
    for (size_t n = 0; n < visitors.size(); ++n) visitors[n] = EstimateVisitors(table.sketches[n]);
  } else {
    SortDistinct(table.pairs);
    // Once duplicates are cut, each (key, visitor) pair is left once, so counting pairs by their
    // high half gives each key's visitors.
    for (uint64_t pair : table.pairs) ++visitors[pair >> 32];
  }
  KeyCounts counts;
  counts.reserve(table.numbers.size());
  for (const auto& [name, n] : table.numbers) counts.emplace(name, KeyCount{table.visits[n], visitors[n]});
  return counts;
}

void PeriodCounter::Finish() {
  CloseDay();
  period_.all.visitors = DistinctOf(period_visitors_);
  previous_.all.visitors = DistinctOf(previous_visitors_);
  period_.pages = Read(pages_);
  // The second pass's exact visitor counts replace the first pass's counts for these days.
  for (auto& [day, visitors] : again_) day_visitors_[static_cast<size_t>(day - needed_.first)] = static_cast<int64_t>(visitors.size());
}

std::vector<DayFigures> PeriodCounter::Days() const {
  std::vector<DayFigures> days;
  for (Day day = plan_.period.first; day <= plan_.period.last; ++day) {
    const size_t at = static_cast<size_t>(day - needed_.first);
    days.push_back({IsoDate(day), day_visits_[at], day_visitors_[at]});
  }
  return days;
}

}  // namespace dashboard
