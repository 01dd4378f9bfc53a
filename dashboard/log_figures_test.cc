/*
 * Checks the log figures against plain counts. Random logs, some with lines out of order, are
 * counted both by BuildOverview and BuildPageStory and by a reference count, and their JSON
 * exports are compared. Fixed logs pin down the month comparison, the missing log, the first log
 * day, the newest-first paging of the visit list, and the page address lookup. Each test builds
 * its files in a fresh temporary directory through LogSite.
 */
#include "dashboard/log_figures.h"

#include <gtest/gtest.h>

#include "dashboard/export_json.h"
#include "dashboard/page_refs.h"
#include "dashboard/test_log.h"
#include "dashboard/visit_line.h"
#include "platform/clock.h"

namespace dashboard {
namespace {

// Lines in the "name=address" form of the page-reference file. Two names are prefixes of one
// another, one name is upper case, and one has a non-ASCII byte in both name and address. The line
// "a,b" has no '=' at all.
const std::vector<std::string> kPageRefs = {"page10=/ten.htm", "page1=/one.htm", "HOME=/index.htm",
                                            "caf\xe9=/caf\xe9.htm", "a,b"};

// Sets up the three source paths in a new temporary directory and writes the page references out.
// The log is not created, so a test that writes none sees a missing log.
struct LogSite {
  TempDir dir;
  Sources sources;
  LogSite() {
    sources.log_path = dir.path + "/counter.log";
    sources.page_path = dir.path + "/PageRefs.txt";
    sources.stat_path = dir.path + "/counter.txt";
    sources.now = platform::Now();
    std::string refs;
    // The figures load this CRLF-ended file while the reference uses kPageRefs, so they agree only
    // if the carriage returns are dropped on reading.
    for (const std::string& line : kPageRefs) refs += line + "\r\n";
    WriteFile(sources.page_path, refs);
  }
};

// Every figure, compared through the export that carries them all.
void ExpectSameFigures(const std::vector<std::string>& lines, const Sources& sources, const Period& period) {
  SCOPED_TRACE(period.from + " " + period.to);
  // The reference works from the lines in memory while BuildOverview reads the written file, so
  // the test covers the reading as well as the counting.
  Overview reference = ReferenceOverview(lines, period, kPageRefs);
  Overview overview = BuildOverview(sources, period);
  AcceptEstimates(overview, reference);
  EXPECT_EQ(OverviewJson(overview), OverviewJson(reference));
  // "home" would find "HOME" only by a case-blind lookup. The list also covers the empty ref, the
  // comma line and a ref absent from the list.
  for (const char* ref : {"home", "caf\xe9", "", "a,b", "missing"}) {
    PageStory story_reference = ReferenceStory(lines, period, ref, kPageRefs);
    PageStory story = BuildPageStory(sources, period, ref);
    AcceptEstimates(story, story_reference);
    EXPECT_EQ(PageStoryJson(story), PageStoryJson(story_reference)) << ref;
  }
}

TEST(LogFiguresTest, RandomLogsGiveThePlainCount) {
  const Day today = Today(platform::Now());
  for (unsigned seed = 1; seed <= 6; ++seed) {
    std::mt19937 random(seed);
    LogSite site;
    // Lines from 70 days ago to today; some periods below reach outside this span.
    std::vector<std::string> lines = RandomLogLines(random, {today - 70, today}, 600);
    // Some lines out of time order, which make days be counted again.
    if (seed % 2 == 0) {
      std::vector<std::string> late = RandomLogLines(random, {today - 50, today - 20}, 40);
      // Placed after 400 lines, these older days come later in the file than newer ones, so some
      // days must be counted again.
      lines.insert(lines.begin() + 400, late.begin(), late.end());
    }
    WriteFile(site.sources.log_path, JoinLines(random, lines));
    // Last month and this month so far, whose previous periods are the
    // months before them: longer than the period, or shorter.
    const std::vector<NamedPeriod> presets = PresetPeriods(today, std::nullopt);
    // The periods include one running past today and starting before the log, a single day, a past
    // week, the default, and the two month presets.
    for (const Period& period : {DefaultPeriod(today), PeriodOf({today, today}), PeriodOf({today - 40, today - 34}),
                                 PeriodOf({today - 80, today + 3}), presets[4].period, presets[5].period})
      ExpectSameFigures(lines, site.sources, period);
  }
}

// February is compared with the whole of January, which is longer: its
// first days, which 28 days before February would leave out, count too.
TEST(LogFiguresTest, AMonthIsComparedWithTheWholeMonthBefore) {
  LogSite site;
  WriteFile(site.sources.log_path, "20251231120000 home;a;\r\n20260101120000 home;a;\r\n20260103120000 home;b;\r\n"
                                   "20260131120000 home;c;\r\n20260201120000 home;a;\r\n20260301000000 home;a;\r\n");
  // Only the visit of February's first day falls in the period; the December and March lines are
  // outside both it and January.
  const Overview overview = BuildOverview(site.sources, {"2026-02-01", "2026-02-28"});
  EXPECT_EQ(overview.totals.visits, 1);
  EXPECT_EQ(overview.days.size(), 28u);
  // January holds three visits by a, b and c; the 28 days before February would hold only its last
  // day's one.
  EXPECT_EQ(overview.previous.visits, 3);
  EXPECT_EQ(overview.previous.visitors, 3);
  EXPECT_FALSE(overview.previous.visitors_estimated);
}

TEST(LogFiguresTest, NoLogGivesAPeriodOfNothing) {
  LogSite site;
  // With no log, each day of the period is still listed with zeros, as are all 24 hours and 7
  // weekdays.
  Overview overview = BuildOverview(site.sources, {"2026-12-01", "2026-12-03"});
  EXPECT_EQ(OverviewJson(overview),
            "{\"from\":\"2026-12-01\",\"to\":\"2026-12-03\",\"visits\":0,\"visitors\":0,\"days\":["
            "{\"date\":\"2026-12-01\",\"visits\":0,\"visitors\":0},"
            "{\"date\":\"2026-12-02\",\"visits\":0,\"visitors\":0},"
            "{\"date\":\"2026-12-03\",\"visits\":0,\"visitors\":0}],\"pages\":[],"
            "\"hours\":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"
            "\"weekdays\":[0,0,0,0,0,0,0],\"previous\":{\"visits\":0,\"visitors\":0}}");
  EXPECT_EQ(ListVisits(site.sources, {{"2026-12-01", "2026-12-03"}, "", "", 1}).matching, 0);
  EXPECT_FALSE(FirstLogDay(site.sources));
}

TEST(LogFiguresTest, FirstLogDayIsTheFirstVisitLine) {
  LogSite site;
  // The blank and garbage lines are skipped. The earlier January line is never reached, because
  // the first line that parses wins, not the earliest day.
  WriteFile(site.sources.log_path, "\r\ngarbage\r\n20240229120000 home;a;\r\n20240101120000 home;a;\r\n");
  EXPECT_EQ(FirstLogDay(site.sources), ParseIsoDate("2024-02-29"));
}

TEST(LogFiguresTest, VisitListIsNewestFirstAHundredAPage) {
  LogSite site;
  std::string log;
  std::vector<std::string> expected;  // newest first
  // Line i is at hh = i/60 % 24 and mm = ss = i % 60, with home for odd i and address
  // 10.0.0.(i%3). The newest, i = 249, is 04:09:09, home, 10.0.0.0.
  for (int i = 0; i < 250; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "20261201%02d%02d%02d %s;10.0.0.%d;", i / 60 % 24, i % 60, i % 60,
                  i % 2 ? "home" : "news", i % 3);
    log += std::string(line) + "\n";
    if (i % 2 == 1 && i % 3 == 0) expected.insert(expected.begin(), line);
  }
  log += "20261202000000 home;10.0.0.0;\n";  // outside the period
  WriteFile(site.sources.log_path, log);
  // The period ends on the first day, so the second day's line is left out and all 250 others
  // match.
  VisitFilter filter{{"2026-11-30", "2026-12-01"}, "", "", 1};
  VisitList all = ListVisits(site.sources, filter);
  EXPECT_EQ(all.matching, 250);
  ASSERT_EQ(all.visits.size(), 100u);
  EXPECT_TRUE(all.has_next);
  EXPECT_EQ(all.visits[0].time, "04:09:09");
  EXPECT_EQ(all.visits[0].date, "2026-12-01");
  EXPECT_EQ(all.visits[0].ref, "home");
  EXPECT_EQ(all.visits[0].address, "10.0.0.0");
  filter.page_number = 3;
  // Page 3 holds i from 49 down to 0, the last 50.
  VisitList last = ListVisits(site.sources, filter);
  ASSERT_EQ(last.visits.size(), 50u);
  EXPECT_FALSE(last.has_next);
  EXPECT_EQ(last.visits.back().time, "00:00:00");
  filter.page_number = 4;
  EXPECT_TRUE(ListVisits(site.sources, filter).visits.empty());

  VisitList one = ListVisits(site.sources, {{"2026-12-01", "2026-12-01"}, "home", "10.0.0.0", 1});
  EXPECT_EQ(one.matching, static_cast<int64_t>(expected.size()));
  ASSERT_EQ(one.visits.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(one.visits[i].time, expected[i].substr(8, 2) + ":" + expected[i].substr(10, 2) + ":" +
                                      expected[i].substr(12, 2));
}

// Every page of the list on random logs long enough for several
// checkpoints, some lines out of order, against the matches filtered from
// the lines newest first; and every visit at once, oldest first.
TEST(LogFiguresTest, EveryPageOfTheVisitListIsThePlainOne) {
  const Day today = *ParseIsoDate("2026-12-13");
  std::mt19937 random(11);
  LogSite site;
  // 12000 lines plus 300 older ones inserted midway make a log with lines out of order that spans
  // several 4096-match checkpoints.
  std::vector<std::string> lines = RandomLogLines(random, {today - 30, today}, 12000);
  std::vector<std::string> late = RandomLogLines(random, {today - 30, today - 20}, 300);
  lines.insert(lines.begin() + 6000, late.begin(), late.end());
  WriteFile(site.sources.log_path, JoinLines(random, lines));
  for (const VisitFilter& filter : {VisitFilter{PeriodOf({today - 30, today}), "", "", 1},
                                    VisitFilter{PeriodOf({today - 25, today - 5}), "", "", 1},
                                    VisitFilter{PeriodOf({today - 30, today}), "home", "", 1},
                                    VisitFilter{PeriodOf({today - 30, today}), "", "10.0.0.1", 1}}) {
    SCOPED_TRACE(filter.period.from + " " + filter.page + " " + filter.visitor);
    const DayRange range = RangeOf(filter.period);
    std::vector<std::string> wanted;  // newest first
    // Walking the lines from the end makes "newest first" mean last in the file, not latest in
    // time, as the list does.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
      std::optional<VisitLine> visit = ParseVisitLine(*line);
      if (visit && range.Holds(visit->day) && (filter.page.empty() || visit->ref == filter.page) &&
          (filter.visitor.empty() || visit->address == filter.visitor))
        wanted.push_back(std::string(visit->time) + " " + std::string(visit->ref) + ";" + std::string(visit->address));
    }
    // Every visit, oldest first as the log holds them.
    std::vector<std::string> every;
    const int64_t counted = ForEachVisit(site.sources, filter, [&every](const Visit& visit) {
      every.push_back(visit.time.substr(0, 2) + visit.time.substr(3, 2) + visit.time.substr(6, 2) + " " + visit.ref +
                      ";" + visit.address);
    });
    EXPECT_EQ(counted, static_cast<int64_t>(wanted.size()));
    EXPECT_EQ(every, std::vector<std::string>(wanted.rbegin(), wanted.rend()));
    const int64_t pages = static_cast<int64_t>(wanted.size() + 99) / 100;
    // Asks one page past the last as well; it must be empty and have no next page.
    for (int64_t number = 1; number <= pages + 1; ++number) {
      VisitFilter asked = filter;
      asked.page_number = number;
      VisitList list = ListVisits(site.sources, asked);
      ASSERT_EQ(list.matching, static_cast<int64_t>(wanted.size()));
      EXPECT_EQ(list.has_next, number < pages) << number;
      std::vector<std::string> got;
      for (const Visit& visit : list.visits)
        got.push_back(visit.time.substr(0, 2) + visit.time.substr(3, 2) + visit.time.substr(6, 2) + " " + visit.ref +
                      ";" + visit.address);
      // from is clamped to the end, so the page past the last expects an empty slice.
      const size_t from = static_cast<size_t>(std::min<int64_t>((number - 1) * 100, static_cast<int64_t>(wanted.size())));
      const size_t to = std::min(from + 100, wanted.size());
      ASSERT_EQ(got, std::vector<std::string>(wanted.begin() + static_cast<ptrdiff_t>(from),
                                              wanted.begin() + static_cast<ptrdiff_t>(to)))
          << number;
    }
  }
}

// A page's address comes from the line that names exactly that page, case
// included, as the counter reads its list; a reference that only begins a
// line's name (or is begun by it) has none.
TEST(LogFiguresTest, PageAddressesByTheExactReference) {
  // Matching is exact and case-sensitive: neither a prefix of a name nor a longer ref matches. The
  // "a,b" line, which has no '=', gives itself as the address of ref "a,b" only.
  const struct { const char* ref; const char* address; } cases[] = {
      {"page1", "/one.htm"}, {"page10", "/ten.htm"}, {"page", ""},          {"page100", ""},
      {"HOME", "/index.htm"}, {"home", ""},          {"HOM", ""},           {"a,b", "a,b"},
      {"a", ""},              {"caf\xe9", "/caf\xe9.htm"}, {"CAF\xc9", ""}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LookupPageAddress(kPageRefs, c.ref), c.address) << c.ref;
  const std::vector<std::string> home = {"home=/index.html"};
  // With one entry, every shorter, longer or differently cased ref misses.
  EXPECT_EQ(LookupPageAddress(home, "home"), "/index.html");
  for (const char* ref : {"hom", "ho", "h", "Home", "homepage"}) EXPECT_EQ(LookupPageAddress(home, ref), "") << ref;
}

}  // namespace
}  // namespace dashboard
