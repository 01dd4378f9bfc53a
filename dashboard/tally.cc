#include "dashboard/tally.h"

#include <algorithm>

namespace dashboard {

void VisitorCount::Add(uint64_t address_hash) {
  if (estimate_) AddVisitor(sketch_, address_hash);
  else exact_.insert(address_hash);
}

int64_t VisitorCount::Count() const {
  return estimate_ ? EstimateVisitors(sketch_) : static_cast<int64_t>(exact_.size());
}

CountPlan OverviewPlan(const Period& period) {
  return {RangeOf(period), RangeOf(PreviousPeriod(period)), std::nullopt};
}

CountPlan PageStoryPlan(const Period& period, const std::string& ref) {
  return {RangeOf(period), std::nullopt, ref};
}

namespace {

void Add(KeyCount& count, uint64_t address_hash) {
  ++count.visits;
  count.visitors.Add(address_hash);
}

void Add(KeyCounts& counts, std::string_view key, uint64_t address_hash, bool estimate) {
  auto it = counts.find(key);
  if (it == counts.end()) it = counts.emplace(std::string(key), KeyCount{0, VisitorCount(estimate)}).first;
  Add(it->second, address_hash);
}

}  // namespace

PeriodCounter::PeriodCounter(const CountPlan& plan)
    : needed_{plan.previous ? std::min(plan.previous->first, plan.period.first) : plan.period.first,
              plan.period.last},
      plan_(plan) {
  const bool estimate = plan.period.Length() > kExactVisitorDays;
  period_.all.visitors = VisitorCount(estimate);
  previous_.all.visitors = VisitorCount(estimate);
  const size_t days = static_cast<size_t>(needed_.Length());
  day_visits_.assign(days, 0);
  day_visitors_.assign(days, 0);
  closed_.assign(days, false);
}

bool PeriodCounter::Wanted(const VisitLine& visit) const {
  return needed_.Holds(visit.day) && (!plan_.page || visit.ref == *plan_.page);
}

void PeriodCounter::CloseDay() {
  if (!open_day_) return;
  const size_t at = static_cast<size_t>(*open_day_ - needed_.first);
  day_visitors_[at] = static_cast<int64_t>(open_visitors_.size());
  closed_[at] = true;
  open_visitors_.clear();
  open_day_.reset();
}

void PeriodCounter::Count(const VisitLine& visit) {
  if (!Wanted(visit)) return;
  const size_t at = static_cast<size_t>(visit.day - needed_.first);
  if (open_day_ != visit.day) {
    CloseDay();
    if (closed_[at]) revisited_.push_back(visit.day);
    open_day_ = visit.day;
  }
  const uint64_t hash = platform::HashBytes(visit.address);
  ++day_visits_[at];
  open_visitors_.insert(hash);
  if (plan_.period.Holds(visit.day)) {
    ++period_.hours[static_cast<size_t>(visit.hour)];
    Add(period_.all, hash);
    Add(period_.pages, visit.ref, hash, period_.all.visitors.Estimated());
  } else if (plan_.previous && plan_.previous->Holds(visit.day)) {
    ++previous_.hours[static_cast<size_t>(visit.hour)];
    Add(previous_.all, hash);
  }
}

std::vector<Day> PeriodCounter::DaysToCountAgain() {
  CloseDay();
  std::sort(revisited_.begin(), revisited_.end());
  revisited_.erase(std::unique(revisited_.begin(), revisited_.end()), revisited_.end());
  for (Day day : revisited_) again_[day];
  return revisited_;
}

void PeriodCounter::CountAgain(const VisitLine& visit) {
  if (!Wanted(visit)) return;
  auto day = again_.find(visit.day);
  if (day != again_.end()) day->second.insert(platform::HashBytes(visit.address));
}

std::vector<DayFigures> PeriodCounter::Days() const {
  std::vector<DayFigures> days;
  for (Day day = plan_.period.first; day <= plan_.period.last; ++day) {
    const size_t at = static_cast<size_t>(day - needed_.first);
    auto again = again_.find(day);
    const int64_t visitors = again != again_.end()           ? static_cast<int64_t>(again->second.size())
                             : open_day_ == day               ? static_cast<int64_t>(open_visitors_.size())
                                                              : day_visitors_[at];
    days.push_back({IsoDate(day), day_visits_[at], visitors});
  }
  return days;
}

}  // namespace dashboard
