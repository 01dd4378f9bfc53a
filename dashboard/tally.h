// The dashboard's one way of counting visits.
//
// Every figure the dashboard shows (a period's overview, a page's story, of
// a few days or of years) comes from one pass over the visit lines of the
// days it needs, each line handed to a PeriodCounter. When the lines are
// done, the counter gives a Tally of the period and of the period before
// it, and each day's visits and visitors.
//
// A visitor is a distinct address, known by its 64-bit hash
// (platform/hash.h): two addresses are taken for one visitor only when
// their hashes collide, which for 64 bits is out of reach of any log. The
// visitors of a period up to kExactVisitorDays long are counted exactly;
// those of a longer period, of the period before it and of each of its
// pages are estimated by a sketch (visitor_sketch.h), which holds the
// memory of a count of years to a few KiB a page. A day's visitors are
// always exact: the log is in time order, so a day is counted while its
// lines come, and the days that a line out of order comes back to are
// counted again (DaysToCountAgain).
//
// A new count of the visits by some key (a referrer, a browser) is one
// KeyCounts field in Tally and one KeyTable in the counter, filled where
// Count fills the pages' and read out where Finish reads theirs.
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

// The visits and distinct visitors of one key, or of all visits.
struct KeyCount {
  int64_t visits = 0;
  int64_t visitors = 0;
};

// Counts by key (a page reference), found by the key's text.
using KeyCounts = std::unordered_map<std::string, KeyCount, platform::TextHash, std::equal_to<>>;

// What the visits of a range of days add up to.
struct Tally {
  bool visitors_estimated = false;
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
  // is handed to CountAgain before Finish.
  std::vector<Day> DaysToCountAgain();
  void CountAgain(const VisitLine& visit);

  // Ends the count: the tallies and days below hold their figures.
  void Finish();
  const Tally& PeriodTally() const { return period_; }
  const Tally& PreviousTally() const { return previous_; }
  // The visits and visitors of each day of the period, oldest first.
  std::vector<DayFigures> Days() const;

 private:
  // The visitors of a count: in an exact count, the ids of the visitors
  // (the counter numbers the addresses it meets) by a flag of each id's;
  // in an estimate, a sketch of their hashes.
  struct Visitors {
    std::vector<bool> seen;  // by id
    int64_t distinct = 0;
    VisitorSketch sketch;
  };
  // The keys of one kind (pages) met in the period, numbered as they come.
  // An exact count keeps each (key, visitor) pair as one number in a flat
  // vector, sorted and cut to the distinct ones at the end, or sooner when
  // it is full and has doubled since: a month's pairs take little memory,
  // which a CGI program pays for page by page as it first touches it.
  struct KeyTable {
    std::unordered_map<std::string, uint32_t, platform::TextHash, std::equal_to<>> numbers;
    std::vector<int64_t> visits;          // by number
    std::vector<VisitorSketch> sketches;  // by number, in an estimate
    std::vector<uint64_t> pairs;          // number << 32 | visitor id
    size_t distinct_pairs = 0;
  };

  bool Wanted(const VisitLine& visit) const;
  uint32_t IdOf(uint64_t address_hash);
  bool NewToDay(uint64_t address_hash, uint32_t id);
  void CloseDay();
  void Add(KeyCount& count, Visitors& visitors, uint32_t id, uint64_t address_hash);
  void Add(KeyTable& table, std::string_view key, uint32_t id, uint64_t address_hash);
  int64_t DistinctOf(const Visitors& visitors) const;
  KeyCounts Read(KeyTable& table) const;

  DayRange needed_;  // the previous period's first day to the period's last
  CountPlan plan_;
  bool estimate_;
  Tally period_, previous_;
  Visitors period_visitors_, previous_visitors_;
  KeyTable pages_;
  std::vector<int64_t> day_visits_, day_visitors_;  // by day of needed_
  std::optional<Day> open_day_;  // the day being read
  std::vector<bool> closed_;     // by day of needed_: left for another
  std::vector<Day> revisited_;
  // An exact count numbers the addresses it meets and notes by number the
  // last day that saw each. An estimate holds no such list, whose length
  // is that of every visitor of years: only the visitors of the open day.
  std::unordered_map<uint64_t, uint32_t> ids_;  // by address hash
  std::vector<Day> last_day_;                   // by id
  std::unordered_set<uint64_t> open_day_visitors_;
  // While counting again: the visitors of each day counted again.
  std::unordered_map<Day, std::unordered_set<uint64_t>> again_;
};

}  // namespace dashboard
