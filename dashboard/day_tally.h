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
#include <unordered_set>
#include <vector>

#include "dashboard/calendar.h"
#include "dashboard/visit_line.h"

namespace dashboard {

uint64_t AddressHash(std::string_view address);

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

// Counts visit lines into tallies of their days, for the days wanted.
struct TallyCounter {
  struct PageCount {
    std::array<int64_t, 24> hours{};
    std::unordered_set<uint64_t> visitors;
  };
  struct DayCount {
    std::array<int64_t, 24> hours{};
    std::unordered_set<uint64_t> visitors;
    std::unordered_map<std::string, PageCount> pages;
  };
  std::function<bool(Day)> wanted;
  std::map<Day, DayCount> days;
};
void CountVisit(TallyCounter& counter, const VisitLine& visit);
// The tallies counted so far, oldest day first.
std::vector<DayTally> FinishTallies(TallyCounter& counter);

}  // namespace dashboard
