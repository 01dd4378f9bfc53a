// The counts of one day, from which every figure of a period is summed.
//
// A day's tally holds its visits by hour, the distinct visitors of the day
// and, for each page, its visits and distinct visitors. A visitor is known
// by the 64-bit hash of its address bytes, and within one request by a
// small number (VisitorIds), kept sorted and without repeats in a tally, so
// that the visitors of several days (or of the summary and of the lines
// read live) are counted exactly by a union. Two addresses are taken for
// one visitor only when their hashes collide, which for 64 bits is out of
// reach of any log.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dashboard/calendar.h"
#include "dashboard/period.h"
#include "dashboard/visit_line.h"

namespace dashboard {

uint64_t AddressHash(std::string_view address);

inline constexpr Day kNoDay = INT32_MAX;
inline constexpr Day kEveryDay = INT32_MIN;

using VisitorId = uint32_t;

// The visitors of one request, numbered: first those of a summary's table
// (their places in it), then the others as they come.
struct VisitorIds {
  std::vector<uint64_t> hashes;  // by id
  size_t table_size = 0;         // hashes[0, table_size) are the table's
  std::vector<uint32_t> table_order;  // the table's ids, their hashes ascending
  // The others' ids by hash: open addressing over a power-of-two table,
  // the hash's low bits picking the slot, its high half kept in the slot
  // so that the full hash is looked up only where that half agrees; a
  // value is the id + 1, 0 for an empty slot.
  struct Slot {
    uint32_t high = 0;
    VisitorId value = 0;
  };
  std::vector<Slot> other_slots;
};
VisitorId IdOf(VisitorIds& ids, uint64_t hash);

// Where a page's visitors stand in its day's page_visitors.
struct VisitorRange {
  uint32_t begin = 0;
  uint32_t size = 0;
};

struct PageTally {
  std::string ref;
  int64_t visits = 0;
  // The visits by hour: 24 counts, or none when the page's hours were not
  // asked for (an overview needs only the day's).
  std::vector<int64_t> hours;
  VisitorRange visitors;  // sorted, distinct
};

struct DayTally {
  Day day = 0;
  std::array<int64_t, 24> hours{};
  std::vector<VisitorId> visitors;                     // sorted, distinct
  std::vector<PageTally> pages;                        // by reference, in byte order
  // The visitors of every page, one page's after another's, so that a day
  // of many pages takes one allocation for them rather than one a page.
  std::vector<VisitorId> page_visitors;
  bool pages_counted = true;  // false for a day counted without its pages (none then)
};

// The page of a tally with this reference; none when it had no visit.
const PageTally* FindPage(const DayTally& tally, std::string_view ref);

// A page's visitors, in its day's room.
inline std::span<const VisitorId> VisitorsOf(const DayTally& tally, const PageTally& page) {
  return std::span<const VisitorId>(tally.page_visitors).subspan(page.visitors.begin, page.visitors.size);
}

// Adds a page's visitors (sorted, distinct) to a day's room; the range they
// take there.
VisitorRange AddPageVisitors(DayTally& tally, std::span<const VisitorId> visitors);

int64_t VisitsOf(const std::array<int64_t, 24>& hours);

// Sorts distinct ids, all below bound. Many ids for their bound are sorted
// by setting a bit for each and reading the bits back in order, which costs
// a pass over bound / 64 words instead of a comparison sort; bits is
// scratch space, all clear between calls.
void SortDistinct(std::vector<uint32_t>& ids, size_t bound, std::vector<uint64_t>& bits);

// Adds other's counts to tally (the same day): visits are summed, visitors
// joined; the pages are known only when both knew them.
void MergeInto(DayTally& tally, const DayTally& other);

// A day's tally written as bytes (day_code.h), its visitors numbered by
// their ids.
struct DayCode {
  Day day = 0;
  std::string bytes;
};

// Counts visit lines into tallies of their days, for the days wanted: those
// of `needed` and every day from `keep_from` on; the pages of a day only
// from `pages_from` on. The log is in time order,
// so only the current day is counted loose (its visitors found new by a
// stamp per id, each page's visitors sorted out when the day ends); a day
// is written as bytes when the next begins, which keeps the memory of a
// long count small, and joined again should a line of it come later.
struct TallyCounter {
  struct PageCount {
    std::array<int64_t, 24> hours{};
    std::vector<VisitorId> visitors;  // repeats allowed until the day ends
    uint32_t stamp = 0;               // the day that last counted it
  };
  VisitorIds* ids = nullptr;
  DayRange needed{1, 0};
  Day keep_from = kNoDay;
  Day pages_from = kEveryDay;
  bool counting = false;  // a day is being counted
  Day day = 0;
  uint32_t stamp = 0;            // counts the days begun
  std::vector<uint32_t> seen;    // by visitor id: the stamp of the day that last saw it
  std::array<int64_t, 24> hours{};
  std::vector<VisitorId> visitors;  // of the day, distinct
  // Every page met so far, kept from day to day so that a day's first
  // visit of a page costs no allocation, found by open addressing on the
  // hash of its reference (a slot holds the hash's high half and a place
  // in pages + 1 in the low, 0 for an empty slot); the places of the day's
  // own are in day_pages.
  std::vector<std::pair<std::string, PageCount>> pages;
  std::vector<uint64_t> page_slots;
  std::vector<uint32_t> day_pages;
  std::vector<uint64_t> bits;  // for SortDistinct
  DayTally day_tally;          // the day being written, its room kept from day to day
  std::string code;            // the same for its bytes
  bool write_codes = true;     // whether days are written as bytes (for a summary)
  std::map<Day, std::string> done;
  // The days a request wants as tallies, kept as they end: their pages
  // from wanted_pages_from on, and the pages' hours with wanted_page_hours.
  DayRange wanted{1, 0};
  Day wanted_pages_from = kEveryDay;
  bool wanted_page_hours = false;
  std::map<Day, DayTally> wanted_tallies;
};
void CountVisit(TallyCounter& counter, const VisitLine& visit);

// The days counted, oldest first: as bytes (none unless write_codes), and
// the wanted ones as tallies. The counter is empty after.
struct CountedDays {
  std::vector<DayCode> codes;
  std::vector<DayTally> wanted;
};
CountedDays FinishTallies(TallyCounter& counter);

// The day tallies of a request and the ids their visitors are known by.
struct Tallies {
  std::vector<DayTally> days;  // oldest first
  VisitorIds ids;
};

// Joins tallies of the same days into one list, oldest day first.
std::vector<DayTally> JoinTallies(std::vector<DayTally> a, std::vector<DayTally> b);

}  // namespace dashboard
