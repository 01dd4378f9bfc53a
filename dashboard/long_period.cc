/*
 * Counts a long period's figures from the visit log in one pass that holds no visitor list beyond
 * the day being read. CountLog parses each wanted line and hands it to Count. Count adds exact
 * visits per day and per hour, and feeds sketches for the visitors of the period, of the period
 * before and of each page. Meanwhile a DaySet gathers the open day's distinct address hashes until
 * CloseDay stores how many there were. Days the log returns to after closing them are remembered
 * and recounted exactly in a second pass. CountLongOverview and CountLongPageStory turn the
 * resulting LongCount into figures.
 */
#include "dashboard/long_period.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>

#include "dashboard/day_tally.h"
#include "dashboard/log_scan.h"
#include "dashboard/page_refs.h"
#include "dashboard/period.h"
#include "dashboard/visit_line.h"
#include "dashboard/visitor_sketch.h"
#include "platform/text_file.h"

namespace dashboard {

namespace {

// The distinct hashes of one day, by open addressing; emptied slot by slot
// so that a day costs what it held. Hash 0 marks an empty slot and is
// stored as 1.
struct DaySet {
  // Starts at 1024 slots and only ever doubles, so the size stays a power of two and hash & mask
  // picks a valid slot.
  std::vector<uint64_t> slots = std::vector<uint64_t>(1024, 0);
  // The slots filled, in insertion order; its size is the number of distinct hashes held, which
  // CloseDay reads as a day's visitors.
  std::vector<size_t> used;
  // Returns false for a hash already held, true when it is added.
  bool Insert(uint64_t hash) {
    if (hash == 0) hash = 1;
    // Keeps the table at most half full: with 1024 slots, 512 hashes fit, and the 513th insert
    // gives (512 + 1) * 2 = 1026 > 1024, so the table grows first. A table never full also means
    // the probe below always reaches an empty slot.
    if ((used.size() + 1) * 2 > slots.size()) Grow();
    const size_t mask = slots.size() - 1;
    size_t slot = hash & mask;
    while (slots[slot] != 0) {
      if (slots[slot] == hash) return false;
      // Linear probing: the next slot, wrapping from the last back to the first.
      slot = (slot + 1) & mask;
    }
    slots[slot] = hash;
    used.push_back(slot);
    return true;
  }
  void Grow() {
    std::vector<uint64_t> held;
    // The held hashes are copied out first, because the rebuild clears used and the old slots.
    for (size_t slot : used) held.push_back(slots[slot]);
    slots.assign(slots.size() * 2, 0);
    used.clear();
    // Reinserting cannot grow again: the held hashes fill at most half of the old size, a quarter
    // of the new.
    for (uint64_t hash : held) Insert(hash);
  }
  void Clear() {
    // Zeroes only the slots used, and keeps the grown size for the next day.
    for (size_t slot : used) slots[slot] = 0;
    used.clear();
  }
};

// A page's exact visits and its sketched visitors within the period.
struct PageCount {
  int64_t visits = 0;
  VisitorSketch visitors;
};

// What one pass counts over the needed days (the period before and the
// period), for all visits or one page's.
struct LongCount {
  DayRange needed;
  DayRange range;  // the period itself
  std::vector<int64_t> day_visits, day_visitors;  // by day of needed
  std::array<int64_t, 24> hours{};                // of the period
  VisitorSketch period_visitors, previous_visitors;
  std::map<std::string, PageCount, std::less<>> pages;  // of the period; not kept for one page
  // Each day's visitors as the lines come.
  DaySet today_set;
  // The day whose visitors today_set holds; empty before the first line and after each CloseDay.
  std::optional<Day> open_day;
  // Days whose distinct visitors are already stored; a later line for one of them means the stored
  // number is incomplete.
  std::vector<bool> closed;  // by day of needed
  // Kept in date order, so the second pass can start at the earliest.
  std::set<Day> revisited;
};

// Stores the open day's distinct visitors and empties the set; with no day open it does nothing,
// so a second call is harmless.
void CloseDay(LongCount& count) {
  if (!count.open_day) return;
  const size_t at = static_cast<size_t>(*count.open_day - count.needed.first);
  // For a revisited day this holds only the visitors since its return; CountLog's second pass
  // replaces it.
  count.day_visitors[at] = static_cast<int64_t>(count.today_set.used.size());
  count.closed[at] = true;
  count.today_set.Clear();
  count.open_day.reset();
}

// The line's day must lie within needed, or at is out of range; CountLog's filter sees to that.
void Count(LongCount& count, const VisitLine& visit, bool keep_pages) {
  const size_t at = static_cast<size_t>(visit.day - count.needed.first);
  // A run of lines of one day shares the open set; a change of day closes the old one first.
  if (count.open_day != visit.day) {
    CloseDay(count);
    if (count.closed[at]) count.revisited.insert(visit.day);
    count.open_day = visit.day;
  }
  const uint64_t hash = AddressHash(visit.address);
  // Visits are exact for every needed day, in whatever order the lines come.
  ++count.day_visits[at];
  count.today_set.Insert(hash);
  // Lines of the period before add only to its visitors and the day visits, not to hours or pages.
  if (!count.range.Holds(visit.day)) {
    AddVisitor(count.previous_visitors, hash);
    return;
  }
  ++count.hours[static_cast<size_t>(visit.hour)];
  AddVisitor(count.period_visitors, hash);
  // A page story lists no pages, since all its lines are of one page.
  if (!keep_pages) return;
  auto page = count.pages.find(visit.ref);
  // The transparent comparator lets find look up the ref without building a key; a string is made
  // only for a new page.
  if (page == count.pages.end()) page = count.pages.emplace(std::string(visit.ref), PageCount{}).first;
  ++page->second.visits;
  AddVisitor(page->second.visitors, hash);
}

// The visits of the needed days (of one page when ref is given).
LongCount CountLog(const std::string& log_path, const Period& period, const std::string* ref) {
  LongCount count;
  count.range = RangeOf(period);
  // A page's story has no previous period.
  count.needed = {ref ? count.range.first : RangeOf(PreviousPeriod(period)).first, count.range.last};
  // needed runs from the first day of the period before (or the period's own first day, for a
  // page) to the period's last day. Each per-day vector has one slot per day of it.
  const size_t days = static_cast<size_t>(count.needed.Length());
  count.day_visits.assign(days, 0);
  count.day_visitors.assign(days, 0);
  count.closed.assign(days, false);
  // A missing log gives all zeros rather than an error.
  if (!platform::FileExists(log_path)) return count;
  platform::LineStream log = platform::OpenLineStream(log_path);
  // Keeps a line only if it parses, falls within needed and, for a page story, names that page;
  // both passes use it, so they count the same lines.
  auto wanted = [&](std::string_view line) {
    std::optional<VisitLine> visit = ParseVisitLine(line);
    if (visit && count.needed.Holds(visit->day) && (!ref || visit->ref == *ref)) return visit;
    return std::optional<VisitLine>();
  };
  // keep_pages is on only for the overview, when no ref is given.
  ForEachLineFromDay(
      log, 0, count.needed.first,
      [&](std::string_view line, long long) {
        if (std::optional<VisitLine> visit = wanted(line)) Count(count, *visit, ref == nullptr);
      },
      [](long long) {});
  // The last day read is still open after the loop.
  CloseDay(count);
  // A log in time order returns to no closed day, and the one pass is enough.
  if (count.revisited.empty()) return count;
  // The days a line came back to, counted again with all their visitors.
  std::map<Day, std::unordered_set<uint64_t>> again;
  // An empty set for each revisited day, so the lookup below keeps just these days' addresses.
  for (Day day : count.revisited) again[day];
  // Starts at the earliest revisited day; earlier lines cannot matter.
  ForEachLineFromDay(
      log, 0, *count.revisited.begin(),
      [&](std::string_view line, long long) {
        std::optional<VisitLine> visit = wanted(line);
        if (!visit) return;
        auto day = again.find(visit->day);
        if (day != again.end()) day->second.insert(AddressHash(visit->address));
      },
      [](long long) {});
  // Replaces the partial counts of revisited days with their exact totals; day_visits needed no
  // second pass.
  for (const auto& [day, visitors] : again)
    count.day_visitors[static_cast<size_t>(day - count.needed.first)] = static_cast<int64_t>(visitors.size());
  return count;
}

// One row per day of the period itself, skipping the days of the period before at the front of
// needed.
std::vector<DayFigures> DaysOf(const LongCount& count) {
  std::vector<DayFigures> days;
  for (Day day = count.range.first; day <= count.range.last; ++day) {
    const size_t at = static_cast<size_t>(day - count.needed.first);
    days.push_back({IsoDate(day), count.day_visits[at], count.day_visitors[at]});
  }
  return days;
}

// range must lie within needed; the callers pass the period itself or the period before, both of
// which needed covers for the overview.
int64_t VisitsBetween(const LongCount& count, DayRange range) {
  int64_t visits = 0;
  for (Day day = range.first; day <= range.last; ++day)
    visits += count.day_visits[static_cast<size_t>(day - count.needed.first)];
  return visits;
}

}  // namespace

Overview CountLongOverview(const std::string& log_path, const Period& period,
                           const std::vector<std::string>& page_refs) {
  LongCount count = CountLog(log_path, period, nullptr);
  Overview overview;
  overview.period = period;
  overview.days = DaysOf(count);
  overview.hours = count.hours;
  // Weekdays are summed from the period's daily visits, each date parsed back from its ISO text.
  for (const DayFigures& day : overview.days)
    overview.weekdays[static_cast<size_t>(Weekday(*ParseIsoDate(day.date)))] += day.visits;
  // Visits are exact sums of the day counts; visitors come from sketches and are marked as
  // estimates.
  overview.totals = {VisitsBetween(count, count.range), EstimateVisitors(count.period_visitors), true};
  overview.previous = {VisitsBetween(count, RangeOf(PreviousPeriod(period))),
                       EstimateVisitors(count.previous_visitors), true};
  for (const auto& [ref, page] : count.pages)
    overview.pages.push_back({ref, LookupPageAddress(page_refs, ref), page.visits, EstimateVisitors(page.visitors)});
  // Most visits first; stable_sort keeps pages with equal visits in the map's ref order.
  std::stable_sort(overview.pages.begin(), overview.pages.end(),
                   [](const PageFigures& a, const PageFigures& b) { return a.visits > b.visits; });
  return overview;
}

// Counts only this page's lines, and only within the period, so there is no previous figure and no
// page list.
PageStory CountLongPageStory(const std::string& log_path, const Period& period, const std::string& ref,
                             const std::vector<std::string>& page_refs) {
  LongCount count = CountLog(log_path, period, &ref);
  PageStory story;
  story.period = period;
  story.page = {ref, LookupPageAddress(page_refs, ref), VisitsBetween(count, count.range),
                EstimateVisitors(count.period_visitors)};
  story.visitors_estimated = true;
  story.days = DaysOf(count);
  story.hours = count.hours;
  return story;
}

}  // namespace dashboard
