// The dashboard's one way of counting visits.
//
// Every figure the dashboard shows (a period's overview, a page's story, of
// a few days or of years) comes from one pass over the visit lines of the
// days it needs, each line handed to a PeriodCounter. The counter keeps a
// Tally of the period and of the period before it, and each day's visits
// and visitors; what the figures hold is read from those when the lines are
// done.
//
// A visitor is a distinct address, known by its 64-bit hash
// (platform/hash.h): two addresses are taken for one visitor only when
// their hashes collide, which for 64 bits is out of reach of any log. The
// visitors of a period up to kExactVisitorDays long are counted exactly, as
// a set of hashes; those of a longer period, of the period before it and of
// each of its pages are estimated by a sketch (visitor_sketch.h), which
// holds the memory of a count of years to a few KiB a page. A day's
// visitors are always exact: the log is in time order, so only the day of
// the line being read holds a set, and the days that a line out of order
// comes back to are counted again (DaysToCountAgain).
//
// A new count of the visits by some key (a referrer, a browser) is one
// KeyCounts field in Tally, filled where Count fills `pages`, and one list
// in figures.h.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "dashboard/figures.h"
#include "dashboard/period.h"
#include "dashboard/visit_line.h"
#include "dashboard/visitor_sketch.h"
#include "platform/hash.h"

namespace dashboard {

// Distinct visitors by the hash of their address: exact, or estimated.
class VisitorCount {
 public:
  explicit VisitorCount(bool estimate = false) : estimate_(estimate) {}
  void Add(uint64_t address_hash);
  int64_t Count() const;
  bool Estimated() const { return estimate_; }

 private:
  bool estimate_;
  std::unordered_set<uint64_t> exact_;
  VisitorSketch sketch_;
};

// The visits and visitors of one key, or of all visits.
struct KeyCount {
  int64_t visits = 0;
  VisitorCount visitors;
};

// Counts by key (a page reference), found by the key's text.
using KeyCounts = std::unordered_map<std::string, KeyCount, platform::TextHash, std::equal_to<>>;

// What the visits of a range of days add up to.
struct Tally {
  std::array<int64_t, 24> hours{};  // visits by hour of day
  KeyCount all;
  KeyCounts pages;
};

// What a count is for: the period shown, the period it is compared with
// (none for a page's story), and the one page it is limited to, if any.
struct CountPlan {
  DayRange period;
  std::optional<DayRange> previous;
  std::optional<std::string> page;
};
CountPlan OverviewPlan(const Period& period);
CountPlan PageStoryPlan(const Period& period, const std::string& ref);

class PeriodCounter {
 public:
  explicit PeriodCounter(const CountPlan& plan);

  // The first day whose lines are wanted: every earlier line may be passed by.
  Day FirstDay() const { return needed_.first; }

  // Counts one visit line; those of other days, or of another page than
  // the plan's, count nowhere.
  void Count(const VisitLine& visit);

  // The days whose visitors a line out of order made inexact, oldest
  // first; when there are any, every visit line from the first of them on
  // is handed to CountAgain before the figures are read.
  std::vector<Day> DaysToCountAgain();
  void CountAgain(const VisitLine& visit);

  const Tally& PeriodTally() const { return period_; }
  const Tally& PreviousTally() const { return previous_; }
  // The visits and visitors of each day of the period, oldest first.
  std::vector<DayFigures> Days() const;

 private:
  bool Wanted(const VisitLine& visit) const;
  void CloseDay();

  DayRange needed_;  // the previous period's first day to the period's last
  CountPlan plan_;
  Tally period_, previous_;
  std::vector<int64_t> day_visits_, day_visitors_;  // by day of needed_
  // The visitors of the day being read; the days already closed.
  std::optional<Day> open_day_;
  std::unordered_set<uint64_t> open_visitors_;
  std::vector<bool> closed_;
  std::vector<Day> revisited_;
  // While counting again: the visitors of each day counted again.
  std::unordered_map<Day, std::unordered_set<uint64_t>> again_;
};

}  // namespace dashboard
