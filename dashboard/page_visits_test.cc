/*
 * Tests the visit list's HTML by searching the output for exact fragments. The fragments cover
 * pager links that keep the filter, the range sentence, the download links for every visit,
 * escaping and linking in rows, and the wording when nothing matches.
 */
#include "dashboard/page_visits.h"

#include <gtest/gtest.h>

namespace dashboard {
namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

VisitList List(int64_t page_number, bool has_next, int64_t matching) {
  VisitList list;
  list.page_number = page_number;
  list.has_next = has_next;
  list.matching = matching;
  // The second visit has no page and an address holding a quote, so one row shows an empty Page
  // cell and escaping in both link and text.
  list.visits = {{"2026-12-11", "10:00:00", "home", "192.0.2.1"}, {"2026-12-11", "09:00:00", "", "a\"b"}};
  return list;
}

TEST(PageVisits, PagerLinksKeepTheFilter) {
  VisitFilter filter{{"2026-12-01", "2026-12-11"}, "home", "192.0.2.1", 2};
  const std::string html = VisitsSections(filter, List(2, true, 300));
  // Href output is HTML-escaped, so the fields join with &amp; in the order PageLink passes them.
  const std::string fields = "dashboard?from=2026-12-01&amp;to=2026-12-11&amp;view=visits&amp;page=home&amp;visitor=192.0.2.1";
  // On page 2 the previous link points to page 1, which carries no p.
  EXPECT_TRUE(Has(html, "<a href=\"" + fields + "\" rel=\"prev\">"));  // page 1 carries no p
  EXPECT_TRUE(Has(html, "<a href=\"" + fields + "&amp;p=3\" rel=\"next\">"));
  EXPECT_TRUE(Has(html, "Visits of page home by visitor 192.0.2.1: 101 to 102 of 300, newest first."));
  EXPECT_TRUE(Has(html, "statsboard?reqtype=ipselect&amp;ipaddr=192.0.2.1"));
  // Every visit of the filter, not only this page's, as one download.
  EXPECT_TRUE(Has(html, " All 300 visits as <a href=\"" + fields + "&amp;p=all&amp;format=csv\" download>CSV</a> or <a href=\"" +
                            fields + "&amp;p=all&amp;format=json\" download>JSON</a>."));
}

// One page with has_next false gives neither pager link, and without a visitor filter there is no
// viewer link.
TEST(PageVisits, FirstAndLastPagesHaveOneWayOnly) {
  VisitFilter filter{{"2026-12-01", "2026-12-11"}, "", "", 1};
  const std::string html = VisitsSections(filter, List(1, false, 2));
  EXPECT_FALSE(Has(html, "rel=\"prev\""));
  EXPECT_FALSE(Has(html, "rel=\"next\""));
  EXPECT_FALSE(Has(html, "statsboard?reqtype=ipselect"));
}

TEST(PageVisits, RowsEscapeAndLink) {
  VisitFilter filter{{"2026-12-01", "2026-12-11"}, "", "", 1};
  const std::string html = VisitsSections(filter, List(1, false, 2));
  // The quote is percent-encoded as %22 in the address and written as &quot; in the visible text.
  EXPECT_TRUE(Has(html, "<tr><td><span class=\"nowrap\">2026-12-11</span> 09:00:00</td><td></td><td><a href=\"dashboard?from=2026-12-01"
                        "&amp;to=2026-12-11&amp;view=visits&amp;visitor=a%22b\">a&quot;b</a></td></tr>"));
  EXPECT_TRUE(Has(html, "<a href=\"dashboard?from=2026-12-01&amp;to=2026-12-11&amp;page=home\">home</a>"));
}

TEST(PageVisits, NoMatchSaysSo) {
  VisitFilter filter{{"2026-12-01", "2026-12-11"}, "", "nobody", 1};
  // A default VisitList has no visits, and the test expects the "in this period" wording, so
  // nothing here counts as a match; no download link or table may appear.
  const std::string html = VisitsSections(filter, VisitList{});
  EXPECT_TRUE(Has(html, "<p>No visit by visitor nobody in this period."));
  EXPECT_FALSE(Has(html, "p=all"));
  EXPECT_FALSE(Has(html, "<table>"));
}

}  // namespace
}  // namespace dashboard
