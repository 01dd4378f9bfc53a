/*
 * Tests the overview's HTML: the wording and rounding of comparisons, the naming of the previous
 * period, and the top-pages table's links, escaping, shares, all-time column, empty case, estimate
 * note and cut-off.
 */
#include "dashboard/page_overview.h"

#include <gtest/gtest.h>

#include "dashboard/period.h"

namespace dashboard {
namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Ten visits against eight before, and two pages of seven and three visits. The second page's ref
// is markup and its address a script, to test escaping.
Overview Sample() {
  Overview o;
  o.period = {"2026-12-10", "2026-12-11"};
  o.totals = {10, 4, false};
  o.previous = {8, 4, false};
  o.days = {{"2026-12-10", 6, 3}, {"2026-12-11", 4, 2}};
  o.pages = {{"home", "/index.html", 7, 3}, {"<b>", "javascript:alert(1)", 3, 1}};
  o.hours[9] = 10;
  o.weekdays[3] = 6;
  o.weekdays[4] = 4;
  return o;
}

TEST(PageOverview, ComparisonSaysUpDownOrSame) {
  const PreviousName day{"the previous day", "on", "10 Dec 2026"};
  const PreviousName week{"the previous 7 days", "in", "28 Nov 2026 to 4 Dec 2026"};
  const PreviousName month{"the previous month", "in", "1 Nov 2026 to 30 Nov 2026"};
  const struct {
    int64_t now, before;
    PreviousName name;
    std::string text;
  } cases[] = {
      {49, 10, day, "<span class=\"up\"><span aria-hidden=\"true\">▲ </span>up 390% on the previous day’s 10 (10 Dec 2026)</span>"},
      {77, 88, week, "<span class=\"down\"><span aria-hidden=\"true\">▼ </span>down 13% on the previous 7 days’ 88 (28 Nov 2026 to 4 Dec 2026)</span>"},
      {1060, 1204, month, "<span class=\"down\"><span aria-hidden=\"true\">▼ </span>down 12% on the previous month’s 1,204 (1 Nov 2026 to 30 Nov 2026)</span>"},
      {1234567, 1234567, month, "<span class=\"same\"><span aria-hidden=\"true\">= </span>the same as the previous month’s 1,234,567 (1 Nov 2026 to 30 Nov 2026)</span>"},
      {3, 0, day, "<span class=\"up\"><span aria-hidden=\"true\">▲ </span>up from none on the previous day (10 Dec 2026)</span>"},
      {0, 0, week, "<span class=\"same\"><span aria-hidden=\"true\">= </span>none, as in the previous 7 days (28 Nov 2026 to 4 Dec 2026)</span>"},
      {0, 100, week, "<span class=\"down\"><span aria-hidden=\"true\">▼ </span>down 100% on the previous 7 days’ 100 (28 Nov 2026 to 4 Dec 2026)</span>"},
  };
  // Traced through Comparison: 49 on 10 differs by 39, and (3900 + 5) / 10 = 390; 1060 on 1204
  // differs by 144, and 15002 / 1204 truncates to 12; 0 on 100 is down 100%.
  for (const auto& c : cases) EXPECT_EQ(Comparison(c.now, c.before, c.name), c.text);
}

// The previous period is named by what the period is, read from its dates.
TEST(PageOverview, PreviousPeriodIsNamedAsAPersonWouldName) {
  const struct {
    Period period;
    std::string words;
    std::string preposition;
  } cases[] = {
      {{"2026-12-11", "2026-12-11"}, "the previous day", "on"},
      {{"2026-12-05", "2026-12-11"}, "the previous 7 days", "in"},
      {{"2026-11-01", "2026-11-30"}, "the previous month", "in"},
      {{"2026-12-01", "2026-12-13"}, "the previous month’s first 13 days", "in"},
      {{"2026-03-01", "2026-03-30"}, "the previous month", "in"},  // the whole of February
      {{"2025-01-01", "2025-12-31"}, "the previous year", "in"},
      {{"2026-01-01", "2026-02-10"}, "the previous year’s first 41 days", "in"},
  };
  for (const auto& c : cases) {
    // Each case names the period before as PreviousPeriod computes it from the period.
    const PreviousName name = NameOfPrevious(c.period, PreviousPeriod(c.period));
    EXPECT_EQ(name.words, c.words) << c.period.from << " " << c.period.to;
    EXPECT_EQ(name.preposition, c.preposition) << c.period.from << " " << c.period.to;
  }
  // A month start is compared with the same days of the month before.
  EXPECT_EQ(NameOfPrevious({"2026-12-01", "2026-12-13"}, PreviousPeriod({"2026-12-01", "2026-12-13"})).span,
            "1 Nov 2026 to 13 Nov 2026");
}

TEST(PageOverview, TopPagesLinkTheirStoryAndShowShares) {
  // With 10 visits against 8 the totals say up 25%, from a difference of 2 and (200 + 4) / 8 = 25;
  // home's 7 of 10 visits is 70.0%.
  const std::string html = OverviewSections(Sample(), {"2026-12-08", "2026-12-09"});
  EXPECT_TRUE(Has(html, "<a href=\"dashboard?from=2026-12-10&amp;to=2026-12-11&amp;page=home\">home</a>"
                        "<a class=\"address\" href=\"/index.html\">/index.html</a>"));
  EXPECT_TRUE(Has(html, "<td class=\"n\">7</td><td class=\"n\">3</td><td class=\"share\">70.0%"));
  EXPECT_TRUE(Has(html, "up 25% on the previous 2 days’ 8 (8 Dec 2026 to 9 Dec 2026)"));
  // Markup in a page reference is text; a script address is no link.
  EXPECT_TRUE(Has(html, "page=%3Cb%3E\">&lt;b&gt;</a><span class=\"address\">javascript:alert(1)</span>"));
  // No raw markup from the ref survives, and the script address is not linked.
  EXPECT_FALSE(Has(html, "<b>"));
  EXPECT_FALSE(Has(html, "href=\"javascript"));
}

// With a counter file, each page's all-time count is beside its period's
// figures, with the reason they differ; without one, no column.
TEST(PageOverview, AllTimeCountsAreShownWhenThereIsACounterFile) {
  Overview o = Sample();
  // has_all_time is off in Sample, so there is neither the column nor the note.
  EXPECT_FALSE(Has(OverviewSections(o, {"2026-12-08", "2026-12-09"}), "All time"));
  o.has_all_time = true;
  o.pages[0].all_time = 1204;
  const std::string html = OverviewSections(o, {"2026-12-08", "2026-12-09"});
  EXPECT_TRUE(Has(html, "<th scope=\"col\" class=\"share\">Share</th><th scope=\"col\" class=\"n\">All time</th></tr>"));
  EXPECT_TRUE(Has(html, "</td><td class=\"n\">1204</td></tr>\n"));
  // The second page's all_time was never set and shows as 0.
  EXPECT_TRUE(Has(html, "</td><td class=\"n\">0</td></tr>\n"));
  EXPECT_TRUE(Has(html, std::string("<p class=\"note\">") + kAllTimeNote + "</p>"));
}

TEST(PageOverview, NoVisitsSaysSoInsteadOfAnEmptyTable) {
  // An overview with no pages at all.
  Overview o;
  o.period = {"2026-12-11", "2026-12-11"};
  o.days = {{"2026-12-11", 0, 0}};
  const std::string html = OverviewSections(o, {"2026-12-10", "2026-12-10"});
  EXPECT_TRUE(Has(html, "<p>No page was visited in this period.</p>"));
  EXPECT_FALSE(Has(html, "<th scope=\"col\">Page</th>"));
}

TEST(PageOverview, EstimatedVisitorsAreMarked) {
  Overview o = Sample();
  // Sample marks neither total as an estimate. The dates of the previous period do not matter
  // here, since only the note is looked for.
  EXPECT_FALSE(Has(OverviewSections(o, {"a", "b"}), "An estimate"));
  o.totals.visitors_estimated = true;
  EXPECT_TRUE(Has(OverviewSections(o, {"a", "b"}), "An estimate"));
}

TEST(PageOverview, LongTopListIsCut) {
  Overview o = Sample();
  o.pages.clear();
  // Thirty pages with one visit each, p0 to p29, which TopPages shows in the order given.
  for (int i = 0; i < 30; ++i) o.pages.push_back({"p" + std::to_string(i), "", 1, 1});
  const std::string html = OverviewSections(o, {"a", "b"});
  // p0 to p24 are the 25 shown; the other 5 are counted in the note.
  EXPECT_TRUE(Has(html, "page=p24\""));
  EXPECT_FALSE(Has(html, "page=p25\""));
  EXPECT_TRUE(Has(html, "5 more pages are in the exports."));
}

}  // namespace
}  // namespace dashboard
