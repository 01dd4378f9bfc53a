// The counts of one day, from which every figure of a period is summed.
//
// A day's tally holds its visits by hour, the distinct visitors of the day
// and, for each page, its visits and distinct visitors. Visitors are kept as
// 64-bit hashes of their address bytes, sorted and without repeats, so that
// the visitors of several days (or of the summary and of the lines read
// live) are counted exactly by a union, and a tally can be stored in a few
// bytes per visitor. Two addresses are taken for one visitor only when their
// hashes collide, which for 64 bits is out of reach of any log.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dashboard/calendar.h"
#include "dashboard/period.h"
#include "dashboard/visit_line.h"
#include "dashboard/visitor_set.h"

namespace dashboard {

uint64_t AddressHash(std::string_view address);

inline constexpr Day kNoDay = INT32_MAX;

struct PageTally {
  std::array<int64_t, 24> hours{};  // the page's visits by hour
  std::vector<uint64_t> visitors;   // sorted, distinct
};

struct DayTally {
  Day day = 0;
  std::array<int64_t, 24> hours{};
  std::vector<uint64_t> visitors;                      // sorted, distinct
  std::map<std::string, PageTally, std::less<>> pages;  // by page reference
};

int64_t VisitsOf(const std::array<int64_t, 24>& hours);

// Adds other's counts to tally (the same day): visits are summed, visitors
// joined.
void MergeInto(DayTally& tally, const DayTally& other);

// Counts visit lines into tallies of their days, for the days wanted: those
// of `needed` and every day from `keep_from` on. The log is in time order,
// so only the current day is counted in hash sets; a day is made compact
// when the next begins, and joined again should a line of it come later.
struct TallyCounter {
  struct PageCount {
    std::array<int64_t, 24> hours{};
    VisitorSet visitors;
  };
  struct RefHash {
    using is_transparent = void;
    size_t operator()(std::string_view ref) const { return std::hash<std::string_view>()(ref); }
  };
  DayRange needed{1, 0};
  Day keep_from = kNoDay;
  bool counting = false;  // a day is being counted
  Day day = 0;
  std::array<int64_t, 24> hours{};
  VisitorSet visitors;
  std::unordered_map<std::string, PageCount, RefHash, std::equal_to<>> pages;
  std::map<Day, DayTally> done;
};
void CountVisit(TallyCounter& counter, const VisitLine& visit);
// The tallies counted, oldest day first; the counter is empty after.
std::vector<DayTally> FinishTallies(TallyCounter& counter);

// Joins tallies of the same days into one list, oldest day first.
std::vector<DayTally> JoinTallies(std::vector<std::vector<DayTally>> lists);

}  // namespace dashboard
