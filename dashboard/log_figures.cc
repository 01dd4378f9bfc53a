#include "dashboard/log_figures.h"

#include <algorithm>

#include "dashboard/all_time.h"
#include "dashboard/log_scan.h"
#include "dashboard/page_refs.h"
#include "dashboard/tally.h"
#include "dashboard/visit_line.h"
#include "platform/file_range.h"
#include "platform/text_file.h"

namespace dashboard {

namespace {

// One pass over the lines of the days the plan needs, and a second over
// those from the first day that a line out of order came back to, if any.
PeriodCounter CountLog(const Sources& sources, const CountPlan& plan) {
  PeriodCounter counter(plan);
  if (!platform::FileExists(sources.log_path)) return counter;
  platform::LineStream log = platform::OpenLineStream(sources.log_path);
  auto each_visit = [&log](Day from, auto&& on_visit) {
    LineDayCache days;
    ForEachLineFromDay(log, from, [&](std::string_view line, long long) {
      if (std::optional<Day> day = LineDay(days, line))
        if (std::optional<VisitLine> visit = ParseVisitLine(line, *day)) on_visit(*visit);
    });
  };
  each_visit(counter.FirstDay(), [&counter](const VisitLine& visit) { counter.Count(visit); });
  if (std::vector<Day> again = counter.DaysToCountAgain(); !again.empty())
    each_visit(again.front(), [&counter](const VisitLine& visit) { counter.CountAgain(visit); });
  counter.Finish();
  return counter;
}

Totals TotalsOf(const Tally& tally) {
  return {tally.all.visits, tally.all.visitors, tally.visitors_estimated};
}

}  // namespace

Overview BuildOverview(const Sources& sources, const Period& period) {
  const PeriodCounter counter = CountLog(sources, OverviewPlan(period));
  const std::vector<std::string> page_refs = LoadPageRefs(sources.page_path);
  const Tally& tally = counter.PeriodTally();
  Overview overview;
  overview.period = period;
  overview.totals = TotalsOf(tally);
  overview.days = counter.Days();
  for (const DayFigures& day : overview.days)
    overview.weekdays[static_cast<size_t>(Weekday(*ParseIsoDate(day.date)))] += day.visits;
  overview.hours = tally.hours;
  for (const auto& [ref, count] : tally.pages)
    overview.pages.push_back({ref, LookupPageAddress(page_refs, ref), count.visits, count.visitors});
  std::sort(overview.pages.begin(), overview.pages.end(), [](const PageFigures& a, const PageFigures& b) {
    return a.visits != b.visits ? a.visits > b.visits : a.ref < b.ref;
  });
  overview.has_all_time = AddAllTimeCounts(sources.stat_path, overview.pages);
  overview.previous = TotalsOf(counter.PreviousTally());
  return overview;
}

PageStory BuildPageStory(const Sources& sources, const Period& period, const std::string& ref) {
  const PeriodCounter counter = CountLog(sources, PageStoryPlan(period, ref));
  const Tally& tally = counter.PeriodTally();
  PageStory story;
  story.period = period;
  story.page = {ref, LookupPageAddress(LoadPageRefs(sources.page_path), ref), tally.all.visits, tally.all.visitors};
  story.has_all_time = AddAllTimeCounts(sources.stat_path, {&story.page, 1});
  story.visitors_estimated = tally.visitors_estimated;
  story.days = counter.Days();
  story.hours = tally.hours;
  return story;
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

// The visit of a line that the filter matches, its page number aside.
std::optional<VisitLine> Matching(std::string_view line, const DayRange& range, const VisitFilter& filter) {
  std::optional<VisitLine> visit = ParseVisitLine(line);
  if (visit && range.Holds(visit->day) && (filter.page.empty() || visit->ref == filter.page) &&
      (filter.visitor.empty() || visit->address == filter.visitor))
    return visit;
  return std::nullopt;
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
  auto matches = [&](std::string_view line) { return Matching(line, range, filter); };
  platform::LineStream log = platform::OpenLineStream(sources.log_path);
  std::vector<long long> checkpoints;  // where matches 0, K, 2K, ... start
  ForEachLineFromDay(log, range.first, [&](std::string_view line, long long start) {
    if (!matches(line)) return;
    if (list.matching % kCheckpointMatches == 0) checkpoints.push_back(start);
    ++list.matching;
  });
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

int64_t ForEachVisit(const Sources& sources, const VisitFilter& filter,
                     const std::function<void(const Visit&)>& on_visit) {
  if (!platform::FileExists(sources.log_path)) return 0;
  const DayRange range = RangeOf(filter.period);
  platform::LineStream log = platform::OpenLineStream(sources.log_path);
  int64_t visits = 0;
  ForEachLineFromDay(log, range.first, [&](std::string_view line, long long) {
    if (std::optional<VisitLine> visit = Matching(line, range, filter)) {
      on_visit(VisitOf(*visit));
      ++visits;
    }
  });
  return visits;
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
