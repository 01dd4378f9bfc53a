// The summary of closed days against the plain count: on random logs that
// grow, are cut, rotated or edited, and with the summary damaged, every
// figure of the overview and of a page's story is the same with and without
// the summary, and the same as a reference count of the lines (where the
// visitors of a long period are estimated, within the estimate's bound).
#include "dashboard/tally_source.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>

#include "dashboard/export_csv.h"
#include "dashboard/export_json.h"
#include "dashboard/log_figures.h"
#include "dashboard/test_log.h"
#include "platform/clock.h"
#include "platform/file_range.h"

namespace dashboard {
namespace {

const std::vector<std::string> kPageRefs = {"home=/index.htm", "news=/news.htm"};

struct SummarySite {
  TempDir dir;
  Sources sources;
  std::vector<std::string> lines;  // what the log holds
  std::mt19937 random;

  explicit SummarySite(unsigned seed) : random(seed) {
    sources.log_path = dir.path + "/counter.log";
    sources.page_path = dir.path + "/PageRefs.txt";
    WriteFile(sources.page_path, "home=/index.htm\r\nnews=/news.htm\r\n");
  }
  std::string SummaryText() const {
    std::string text;
    platform::ReadWholeFile(SummaryPath(sources.log_path), &text);
    return text;
  }
  void Append(DayRange days, int count) {
    std::vector<std::string> more = RandomLogLines(random, days, count);
    AppendFile(sources.log_path, JoinLines(random, more));
    lines.insert(lines.end(), more.begin(), more.end());
  }
  void Rewrite(const std::vector<std::string>& new_lines) {
    lines = new_lines;
    WriteFile(sources.log_path, JoinLines(random, lines));
  }
};

// The periods a dashboard is asked for on the day `today`; the last two are
// longer than the visitors are counted exactly for.
std::vector<Period> PeriodsAround(Day today) {
  return {DefaultPeriod(today),
          PeriodOf({today, today}),
          PeriodOf({today - 1, today - 1}),
          PeriodOf({today - 6, today}),
          PeriodOf({today - 61, today - 31}),
          PeriodOf({today - 40, today}),
          PeriodOf({today - 200, today + 1})};
}

// Runs the dashboard's figures for the site's day `today` with the summary
// and without, and holds both against the reference.
void ExpectSameEverywhere(SummarySite& site, std::time_t now, const std::string& step) {
  SCOPED_TRACE(step);
  Sources with = site.sources, without = site.sources;
  with.now = without.now = now;
  with.use_summary = true;
  without.use_summary = false;
  for (const Period& period : PeriodsAround(Today(now))) {
    SCOPED_TRACE(period.from + " " + period.to);
    // Twice with the summary: the first run may write it, the second reads it.
    for (int run = 0; run < 2; ++run) {
      const Overview reference = ReferenceOverview(site.lines, period, kPageRefs);
      Overview overview = BuildOverview(with, period);
      Overview plain = BuildOverview(without, period);
      ASSERT_EQ(OverviewJson(overview), OverviewJson(plain));
      ASSERT_EQ(OverviewCsv(overview), OverviewCsv(plain));
      AcceptEstimates(overview, reference);
      ASSERT_EQ(OverviewJson(overview), OverviewJson(reference));
      for (const char* ref : {"home", "caf\xe9", ""}) {
        const PageStory story_reference = ReferenceStory(site.lines, period, ref, kPageRefs);
        PageStory story = BuildPageStory(with, period, ref);
        ASSERT_EQ(PageStoryJson(story), PageStoryJson(BuildPageStory(without, period, ref))) << ref;
        AcceptEstimates(story, story_reference);
        ASSERT_EQ(PageStoryJson(story), PageStoryJson(story_reference)) << ref;
      }
    }
  }
}

constexpr std::time_t kDay = 24 * 60 * 60;

TEST(TallySourceTest, SummaryGivesTheSameFiguresAsTheLog) {
  const std::time_t now = platform::Now();
  const Day today = Today(now);
  for (unsigned seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE(seed);
    SummarySite site(seed);
    site.Append({today - 130, today - 5}, 1500);
    ExpectSameEverywhere(site, now - 5 * kDay, "first run, no summary");
    ASSERT_FALSE(site.SummaryText().empty());

    site.Append({today - 5, today - 3}, 200);
    ExpectSameEverywhere(site, now - 5 * kDay, "lines of today added");
    ExpectSameEverywhere(site, now - 3 * kDay, "two days later");
    site.Append({today - 3, today}, 300);
    site.Append({today - 20, today - 10}, 20);  // late lines of closed days
    ExpectSameEverywhere(site, now, "today");

    std::string summary = site.SummaryText();
    for (size_t at : {size_t{0}, size_t{20}, size_t{60}, summary.size() / 2, summary.size() - 1}) {
      std::string damaged = summary;
      damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
      WriteFile(SummaryPath(site.sources.log_path), damaged);
      ExpectSameEverywhere(site, now, "a damaged summary at byte " + std::to_string(at));
    }
    WriteFile(SummaryPath(site.sources.log_path), summary.substr(0, summary.size() - 9));
    ExpectSameEverywhere(site, now, "a cut summary");
    WriteFile(SummaryPath(site.sources.log_path), "");
    ExpectSameEverywhere(site, now, "an empty summary");

    site.Rewrite(std::vector<std::string>(site.lines.begin(), site.lines.begin() + 700));
    ExpectSameEverywhere(site, now, "the log cut short");

    std::vector<std::string> other = RandomLogLines(site.random, {today - 120, today}, 2500);
    site.Rewrite(other);
    ExpectSameEverywhere(site, now, "the log rewritten longer in place");

    std::filesystem::rename(site.sources.log_path, site.sources.log_path + ".1");
    site.lines.clear();
    site.Append({today - 2, today}, 100);
    ExpectSameEverywhere(site, now, "the log rotated");
  }
}

// A summary that is trusted is used: an edit far before its offset, where
// the check does not look, is not seen until the log is read whole again.
// This shows that the figures above came from the summary.
TEST(TallySourceTest, TrustedSummaryIsRead) {
  const std::time_t now = platform::Now();
  const Day today = Today(now);
  SummarySite site(7);
  std::vector<std::string> lines;
  for (int i = 0; i < 2000; ++i)
    lines.push_back(IsoDate(today - 10).substr(0, 4) + IsoDate(today - 10).substr(5, 2) +
                    IsoDate(today - 10).substr(8, 2) + "120000 home;10.0.0." + std::to_string(i % 50) + ";");
  site.Rewrite(lines);
  Sources sources = site.sources;
  sources.now = now;
  const Period period = PeriodOf({today - 10, today - 10});
  EXPECT_EQ(BuildOverview(sources, period).totals.visits, 2000);
  std::string text;
  ASSERT_TRUE(platform::ReadWholeFile(sources.log_path, &text));
  size_t home = text.find("home");
  text.replace(home, 4, "news");
  WriteFile(sources.log_path, text);
  EXPECT_EQ(BuildPageStory(sources, period, "news").page.visits, 0);
  sources.use_summary = false;
  EXPECT_EQ(BuildPageStory(sources, period, "news").page.visits, 1);
}

// A first run keeps the days it needed only for their visitors without
// their pages. A request that needs those pages counts afresh and keeps the
// days both requests need, so that the two taking turns read one summary
// rather than each counting afresh in turn: an edit far before the
// summary's end, where its check does not look, stays unseen.
TEST(TallySourceTest, RequestsTakingTurnsShareOneSummary) {
  const std::time_t now = platform::Now();
  const Day today = Today(now);
  SummarySite site(8);
  site.Append({today - 90, today}, 3000);
  Sources with = site.sources, without = site.sources;
  with.now = without.now = now;
  without.use_summary = false;
  const Period recent = DefaultPeriod(today), earlier = PeriodOf({today - 45, today - 40});
  auto figures = [](const Sources& sources, const Period& recent, const Period& earlier) {
    return OverviewJson(BuildOverview(sources, recent)) + PageStoryJson(BuildPageStory(sources, earlier, "home"));
  };
  const std::string before = figures(with, recent, earlier);
  ASSERT_EQ(before, figures(without, recent, earlier));

  // A visit of "home" in the earlier period (whose days the overview needs
  // too), made a visit of "news".
  std::string text;
  ASSERT_TRUE(platform::ReadWholeFile(with.log_path, &text));
  const std::string first_key = IsoDate(today - 45).substr(0, 4) + IsoDate(today - 45).substr(5, 2) +
                                IsoDate(today - 45).substr(8, 2);
  size_t home = text.find(" home;", text.find(first_key));
  for (; home != std::string::npos; home = text.find(" home;", home + 1)) {
    // Not one of the lines that are no visit (they name "1.2.3.4").
    if (text.compare(home + 6, 8, "1.2.3.4;") != 0) break;
  }
  ASSERT_NE(home, std::string::npos);
  text.replace(home, 6, " news;");
  WriteFile(with.log_path, text);
  ASSERT_NE(figures(without, recent, earlier), before);
  for (int turn = 0; turn < 3; ++turn) EXPECT_EQ(figures(with, recent, earlier), before) << turn;
}

// A long log is read in two parts at once where its head holds only lines
// passed by; a line of a wanted day at its head (out of order) makes it be
// read again in order. The figures are the reference's either way.
TEST(TallySourceTest, ALongLogReadInTwoPartsGivesTheSameFigures) {
  const std::time_t now = platform::Now();
  const Day today = Today(now);
  const std::string old_line = IsoDate(today - 300).substr(0, 4) + IsoDate(today - 300).substr(5, 2) +
                               IsoDate(today - 300).substr(8, 2) + "120000 home;10.0.0.1;\r\n";
  std::string head;
  while (head.size() < 17u * 1024 * 1024) head += old_line;
  for (bool out_of_order : {false, true}) {
    SCOPED_TRACE(out_of_order);
    SummarySite site(9);
    std::vector<std::string> recent = RandomLogLines(site.random, {today - 70, today}, 3000);
    std::vector<std::string> counted = recent;
    std::string text = head;
    if (out_of_order) {
      const std::string late = recent[recent.size() / 2];
      text.insert(old_line.size() * 1000, late + "\n");
      counted.push_back(late);
    }
    WriteFile(site.sources.log_path, text + JoinLines(site.random, recent));
    Sources with = site.sources, without = site.sources;
    with.now = without.now = now;
    without.use_summary = false;
    for (const Period& period : {DefaultPeriod(today), PeriodOf({today - 10, today - 3})}) {
      const std::string reference = OverviewJson(ReferenceOverview(counted, period, kPageRefs));
      EXPECT_EQ(OverviewJson(BuildOverview(with, period)), reference);
      EXPECT_EQ(OverviewJson(BuildOverview(without, period)), reference);
    }
  }
}

}  // namespace
}  // namespace dashboard
