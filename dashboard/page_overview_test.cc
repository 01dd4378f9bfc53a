#include "dashboard/page_overview.h"

#include <gtest/gtest.h>

namespace dashboard {
namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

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
  const struct {
    int64_t now, before;
    std::string text;
  } cases[] = {
      {12, 10, "<span class=\"up\"><span aria-hidden=\"true\">▲ </span>up 20% on the 10 of earlier</span>"},
      {5, 10, "<span class=\"down\"><span aria-hidden=\"true\">▼ </span>down 50% on the 10 of earlier</span>"},
      {3, 3, "<span class=\"same\"><span aria-hidden=\"true\">= </span>the same as earlier</span>"},
      {3, 0, "<span class=\"up\"><span aria-hidden=\"true\">▲ </span>up from none in earlier</span>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Comparison(c.now, c.before, "earlier"), c.text);
}

TEST(PageOverview, TopPagesLinkTheirStoryAndShowShares) {
  const std::string html = OverviewSections(Sample(), {"2026-12-08", "2026-12-09"});
  EXPECT_TRUE(Has(html, "<a href=\"dashboard?from=2026-12-10&amp;to=2026-12-11&amp;page=home\">home</a>"
                        "<a class=\"address\" href=\"/index.html\">/index.html</a>"));
  EXPECT_TRUE(Has(html, "<td class=\"n\">7</td><td class=\"n\">3</td><td class=\"share\">70.0%"));
  EXPECT_TRUE(Has(html, "up 25% on the 8 of the previous 2 days (8 Dec 2026 to 9 Dec 2026)"));
  // Markup in a page reference is text; a script address is no link.
  EXPECT_TRUE(Has(html, "page=%3Cb%3E\">&lt;b&gt;</a><span class=\"address\">javascript:alert(1)</span>"));
  EXPECT_FALSE(Has(html, "<b>"));
  EXPECT_FALSE(Has(html, "href=\"javascript"));
}

TEST(PageOverview, NoVisitsSaysSoInsteadOfAnEmptyTable) {
  Overview o;
  o.period = {"2026-12-11", "2026-12-11"};
  o.days = {{"2026-12-11", 0, 0}};
  const std::string html = OverviewSections(o, {"2026-12-10", "2026-12-10"});
  EXPECT_TRUE(Has(html, "<p>No page was visited in this period.</p>"));
  EXPECT_FALSE(Has(html, "<th scope=\"col\">Page</th>"));
}

TEST(PageOverview, EstimatedVisitorsAreMarked) {
  Overview o = Sample();
  EXPECT_FALSE(Has(OverviewSections(o, {"a", "b"}), "An estimate"));
  o.totals.visitors_estimated = true;
  EXPECT_TRUE(Has(OverviewSections(o, {"a", "b"}), "An estimate"));
}

TEST(PageOverview, LongTopListIsCut) {
  Overview o = Sample();
  o.pages.clear();
  for (int i = 0; i < 30; ++i) o.pages.push_back({"p" + std::to_string(i), "", 1, 1});
  const std::string html = OverviewSections(o, {"a", "b"});
  EXPECT_TRUE(Has(html, "page=p24\""));
  EXPECT_FALSE(Has(html, "page=p25\""));
  EXPECT_TRUE(Has(html, "5 more pages are in the exports."));
}

}  // namespace
}  // namespace dashboard
