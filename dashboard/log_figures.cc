#include "dashboard/log_figures.h"

#include <algorithm>

#include "dashboard/log_scan.h"
#include "dashboard/long_period.h"
#include "dashboard/page_refs.h"
#include "dashboard/tally_source.h"
#include "dashboard/visit_line.h"
#include "dashboard/visitor_sketch.h"
#include "platform/file_range.h"
#include "platform/text_file.h"

namespace dashboard {

namespace {

// Counts the distinct visitors of several sorted id lists: each id is
// stamped with the number of the count it was last seen in, so that no
// table is cleared between counts.
struct UnionCounter {
  std::vector<uint32_t> stamps;  // by visitor id
  uint32_t count = 0;
};

int64_t CountUnion(UnionCounter& counter, const std::vector<std::span<const VisitorId>>& lists) {
  if (lists.size() == 1) return static_cast<int64_t>(lists[0].size());
  const uint32_t stamp = ++counter.count;
  int64_t distinct = 0;
  for (std::span<const VisitorId> list : lists)
    for (VisitorId id : list)
      if (counter.stamps[id] != stamp) {
        counter.stamps[id] = stamp;
        ++distinct;
      }
  return distinct;
}

std::vector<DayFigures> EmptyDays(DayRange range) {
  std::vector<DayFigures> days;
  for (Day day = range.first; day <= range.last; ++day) days.push_back({IsoDate(day), 0, 0});
  return days;
}

Totals TotalsOf(UnionCounter& counter, const std::vector<DayTally>& tallies, DayRange range) {
  Totals totals;
  std::vector<std::span<const VisitorId>> visitors;
  for (const DayTally& tally : tallies) {
    if (!range.Holds(tally.day)) continue;
    totals.visits += VisitsOf(tally.hours);
    visitors.push_back(tally.visitors);
  }
  totals.visitors = visitors.empty() ? 0 : CountUnion(counter, visitors);
  return totals;
}

}  // namespace

Overview OverviewFromTallies(const Tallies& counted, const Period& period,
                             const std::vector<std::string>& page_refs) {
  const std::vector<DayTally>& tallies = counted.days;
  UnionCounter counter{std::vector<uint32_t>(counted.ids.hashes.size())};
  const DayRange range = RangeOf(period);
  Overview overview;
  overview.period = period;
  overview.days = EmptyDays(range);
  std::map<std::string_view, std::pair<int64_t, std::vector<std::span<const VisitorId>>>> pages;
  for (const DayTally& tally : tallies) {
    if (!range.Holds(tally.day)) continue;
    DayFigures& day = overview.days[static_cast<size_t>(tally.day - range.first)];
    day.visits = VisitsOf(tally.hours);
    day.visitors = static_cast<int64_t>(tally.visitors.size());
    for (size_t h = 0; h < 24; ++h) overview.hours[h] += tally.hours[h];
    overview.weekdays[static_cast<size_t>(Weekday(tally.day))] += day.visits;
    for (const PageTally& page : tally.pages) {
      auto& sum = pages[page.ref];
      sum.first += page.visits;
      sum.second.push_back(VisitorsOf(tally, page));
    }
  }
  overview.totals = TotalsOf(counter, tallies, range);
  for (const auto& [ref, sum] : pages)
    overview.pages.push_back({std::string(ref), LookupPageAddress(page_refs, ref), sum.first,
                              CountUnion(counter, sum.second)});
  std::stable_sort(overview.pages.begin(), overview.pages.end(),
                   [](const PageFigures& a, const PageFigures& b) { return a.visits > b.visits; });
  overview.previous = TotalsOf(counter, tallies, RangeOf(PreviousPeriod(period)));
  return overview;
}

PageStory PageStoryFromTallies(const Tallies& counted, const Period& period, const std::string& ref,
                               const std::vector<std::string>& page_refs) {
  const std::vector<DayTally>& tallies = counted.days;
  UnionCounter counter{std::vector<uint32_t>(counted.ids.hashes.size())};
  const DayRange range = RangeOf(period);
  PageStory story;
  story.period = period;
  story.page.ref = ref;
  story.page.address = LookupPageAddress(page_refs, ref);
  story.days = EmptyDays(range);
  std::vector<std::span<const VisitorId>> visitors;
  for (const DayTally& tally : tallies) {
    if (!range.Holds(tally.day)) continue;
    const PageTally* page = FindPage(tally, ref);
    if (!page) continue;
    DayFigures& day = story.days[static_cast<size_t>(tally.day - range.first)];
    day.visits = page->visits;
    for (size_t h = 0; h < page->hours.size(); ++h) story.hours[h] += page->hours[h];
    day.visitors = static_cast<int64_t>(page->visitors.size);
    story.page.visits += day.visits;
    visitors.push_back(VisitorsOf(tally, *page));
  }
  story.page.visitors = visitors.empty() ? 0 : CountUnion(counter, visitors);
  return story;
}

Overview BuildOverview(const Sources& sources, const Period& period) {
  const DayRange range = RangeOf(period);
  if (range.Length() > kExactVisitorDays)
    return CountLongOverview(sources.log_path, period, LoadPageRefs(sources.page_path));
  const DayRange needed{RangeOf(PreviousPeriod(period)).first, range.last};
  return OverviewFromTallies(CollectTallies(sources, needed, range.first, false), period,
                             LoadPageRefs(sources.page_path));
}

PageStory BuildPageStory(const Sources& sources, const Period& period, const std::string& ref) {
  if (RangeOf(period).Length() > kExactVisitorDays)
    return CountLongPageStory(sources.log_path, period, ref, LoadPageRefs(sources.page_path));
  return PageStoryFromTallies(CollectTallies(sources, RangeOf(period), RangeOf(period).first, true), period, ref,
                              LoadPageRefs(sources.page_path));
}

namespace {

// The visit list notes where every kCheckpointMatches-th match starts, so
// that it can go back for the wanted hundred without reading the log again.
constexpr int64_t kCheckpointMatches = 4096;

Visit VisitOf(const VisitLine& visit) {
  std::string_view time = visit.time;
  return {IsoDate(visit.day),
          std::string(time.substr(0, 2)) + ":" + std::string(time.substr(2, 2)) + ":" + std::string(time.substr(4, 2)),
          std::string(visit.ref), std::string(visit.address)};
}

}  // namespace

// One pass over one snapshot of the log counts the matching visits (lines
// before the period's first day passed by), noting where each
// kCheckpointMatches-th begins; the wanted hundred are then read from the
// checkpoint before them, a few thousand lines at most. Memory stays at a
// page and a note per checkpoint whatever the page number.
VisitList ListVisits(const Sources& sources, const VisitFilter& filter) {
  VisitList list;
  list.page_number = std::max<int64_t>(1, filter.page_number);
  if (!platform::FileExists(sources.log_path)) return list;
  const DayRange range = RangeOf(filter.period);
  auto matches = [&](std::string_view line) {
    std::optional<VisitLine> visit = ParseVisitLine(line);
    if (visit && range.Holds(visit->day) && (filter.page.empty() || visit->ref == filter.page) &&
        (filter.visitor.empty() || visit->address == filter.visitor))
      return visit;
    return std::optional<VisitLine>();
  };
  platform::LineStream log = platform::OpenLineStream(sources.log_path);
  std::vector<long long> checkpoints;  // where matches 0, K, 2K, ... start
  long long line_start = 0;
  ForEachLineFromDay(
      log, 0, range.first,
      [&](std::string_view line, long long end) {
        if (matches(line)) {
          if (list.matching % kCheckpointMatches == 0) checkpoints.push_back(line_start);
          ++list.matching;
        }
        line_start = end;
      },
      [&](long long end) { line_start = end; });
  // Newest first: the page's visits are the matches counted from the end.
  const int64_t skip_from_end = (list.page_number - 1) * kVisitsPerPage;
  const int64_t last = list.matching - skip_from_end;  // one past, in file order
  const int64_t first = std::max<int64_t>(0, last - kVisitsPerPage);
  list.has_next = first > 0;
  if (last <= 0) return list;
  int64_t index = first / kCheckpointMatches * kCheckpointMatches;
  platform::ForEachLineFrom(log, checkpoints[static_cast<size_t>(first / kCheckpointMatches)],
                            [&](std::string_view line, long long) {
                              std::optional<VisitLine> visit = matches(line);
                              if (!visit) return true;
                              if (index >= first) list.visits.push_back(VisitOf(*visit));
                              return ++index < last;
                            });
  std::reverse(list.visits.begin(), list.visits.end());
  return list;
}

std::optional<Day> FirstLogDay(const Sources& sources) {
  if (!platform::FileExists(sources.log_path)) return std::nullopt;
  std::optional<Day> first;
  platform::LineStream log = platform::OpenLineStream(sources.log_path);
  platform::ForEachLineFrom(log, 0, [&first](std::string_view line, long long) {
    if (std::optional<VisitLine> visit = ParseVisitLine(line)) first = visit->day;
    return !first;
  });
  return first;
}

}  // namespace dashboard
