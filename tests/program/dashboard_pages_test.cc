// The dashboard run as a web server runs it: its header, its pages over a
// small log, and what it does with hostile or badly encoded file text.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/program/dashboard_site.h"
#include "tests/program/page_markup.h"
#include "tests/support/cgi_site.h"

namespace {

using namespace dashboard_site;
using testsupport::Site;

// Writes the dashboard's three files; counter.txt is left empty, so a test that wants all-time
// counts writes it again afterwards.
void PutSite(const Site& site, const std::string& log, const std::string& page_refs) {
  site.Put("counter.log", log);
  site.Put("PageRefs.txt", page_refs);
  site.Put("counter.txt", "");
}

TEST(DashboardPages, HeaderDeclaresUtf8AndAPolicyWithLinesEndingInCrLf) {
  Site site(DASHBOARD_BIN);
  PutSite(site, LogLines({{0, "090000", "home", "192.0.2.1"}}), "home=/index.html\r\n");
  auto result = site.Get("");
  EXPECT_EQ(result.status, 0);
  auto response = Split(result.page);
  EXPECT_TRUE(response.header.starts_with("Content-type: text/html; charset=utf-8\r\n"
                                          "Content-Security-Policy: default-src 'none'; style-src 'sha256-"))
      << response.header;
  // Equal counts mean every newline in the header is part of a CR LF, with none bare.
  EXPECT_EQ(Count(response.header, "\n"), Count(response.header, "\r\n"));
  EXPECT_TRUE(response.body.starts_with("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                                        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                                        "<title>Overview · Site dashboard</title>"));
  EXPECT_TRUE(response.body.ends_with("</html>\n"));
}

TEST(DashboardPages, OverviewOfTheLastThirtyDays) {
  Site site(DASHBOARD_BIN);
  PutSite(site,
          LogLines({{40, "120000", "home", "192.0.2.9"},
                    {3, "090000", "home", "192.0.2.1"},
                    {3, "091500", "news", "192.0.2.1"},
                    {1, "230000", "home", "192.0.2.2"},
                    {0, "000500", "home", "192.0.2.1"}}),
          "home=/index.html\r\nnews=/news.html\r\n");
  const std::string page = site.Get("").page;
  // One day bar for each of the 30 days of the default period.
  EXPECT_EQ(Count(page, "<rect class=\"v\""), 30u);
  EXPECT_TRUE(Has(page, "<dt>Visits</dt><dd class=\"figure\">4</dd>")) << page;
  EXPECT_TRUE(Has(page, "<dt>Unique visitors</dt><dd class=\"figure\">2</dd>"));
  // The story link carries the shown period, 29 days ago through today, with & escaped as &amp;;
  // the page address follows as a link of its own.
  const std::string story_link = "<a href=\"dashboard?from=" + IsoDay(29) + "&amp;to=" + IsoDay(0) + "&amp;page=home\">home</a>";
  EXPECT_TRUE(Has(page, story_link + "<a class=\"address\" href=\"/index.html\">/index.html</a>"));
  // For home, 3 visits and 2 visitors; 3 of the period's 4 visits is 75.0%.
  EXPECT_TRUE(Has(page, "<td class=\"n\">3</td><td class=\"n\">2</td><td class=\"share\">75.0%"));
  EXPECT_TRUE(Has(page, "<tr><td>23</td><td class=\"n\">1</td></tr>"));
  // The visit 40 days ago is in the 30 days before.
  EXPECT_TRUE(Has(page, "up 300% on the previous 30 days’ 1 (")) << page;
  // The viewer's views are linked, the export of the same period offered.
  EXPECT_TRUE(Has(page, "href=\"statsboard?reqtype=viewlog\""));
  // The CSV link is the same query plus &amp;format=csv.
  EXPECT_TRUE(Has(page, "&amp;format=csv\" download>CSV</a>"));
}

TEST(DashboardPages, StoryAndVisitList) {
  Site site(DASHBOARD_BIN);
  std::vector<LogVisit> visits;
  // 150 visits two days ago, one a minute from 00:00; a nonzero i % 3 gives 100 visits to home and
  // 50 to news, spread over seven visitors.
  for (int i = 0; i < 150; ++i) {
    char time[8];
    // Hours are i / 60 and minutes i % 60, so i = 149, the newest visit, is at 02:29:00.
    std::snprintf(time, sizeof time, "%02d%02d00", i / 60, i % 60);
    visits.push_back({2, time, i % 3 ? "home" : "news", "192.0.2." + std::to_string(i % 7)});
  }
  PutSite(site, LogLines(visits), "home=/index.html\r\n");

  const std::string story = site.Get("page=home").page;
  EXPECT_TRUE(Has(story, "<title>Page home · Site dashboard</title>"));
  // The story counts only home's 100 visits, with a bar for each day of the period and for each
  // hour of the day.
  EXPECT_TRUE(Has(story, "<dt>Visits</dt><dd class=\"figure\">100</dd>")) << story;
  EXPECT_EQ(Count(story, "<rect class=\"v\""), 30u);
  EXPECT_EQ(Count(story, "<rect class=\"b\""), 24u);

  // The unfiltered list shows all 150 visits, 100 on the first screen, newest first, with a next
  // link.
  const std::string first = site.Get("view=visits").page;
  EXPECT_EQ(Count(first, "<tr><td><span class=\"nowrap\">" + IsoDay(2) + "</span> "), 100u);
  EXPECT_TRUE(Has(first, "<tr><td><span class=\"nowrap\">" + IsoDay(2) + "</span> 02:29:00</td>")) << "newest first";
  EXPECT_TRUE(Has(first, "view=visits&amp;p=2\" rel=\"next\">"));
  const std::string second = site.Get("view=visits&p=2").page;
  // The second screen holds the remaining 50 visits, with no next link and a previous link that
  // has no p.
  EXPECT_EQ(Count(second, "<tr><td><span class=\"nowrap\">" + IsoDay(2) + "</span> "), 50u);
  EXPECT_FALSE(Has(second, "rel=\"next\""));
  EXPECT_TRUE(Has(second, "view=visits\" rel=\"prev\">"));

  const std::string filtered = site.Get("view=visits&page=news&visitor=192.0.2.0").page;
  EXPECT_TRUE(Has(filtered, "Visits of page news by visitor 192.0.2.0: 1 to "));
  // Equal counts mean every row ending in </td></tr> ends with the link of 192.0.2.0.
  EXPECT_EQ(Count(filtered, "visitor=192.0.2.0\">192.0.2.0</a></td></tr>"), Count(filtered, "</td></tr>\n"));
}

// The counter file's count of a page since the counter began is shown beside
// the log's figures of the period, and carried by the JSON; with no counter
// file there is none.
TEST(DashboardPages, AllTimeCountsComeFromTheCounterFile) {
  Site site(DASHBOARD_BIN);
  // PageRefs.txt is empty, so news has no address; counter.txt is then replaced with counts since
  // the counter began.
  PutSite(site, LogLines({{1, "090000", "home", "192.0.2.1"}, {0, "090000", "news", "192.0.2.2"}}), "");
  site.Put("counter.txt", "home=1204\r\nnews=7\r\n");
  const std::string overview = site.Get("").page;
  EXPECT_TRUE(Has(overview, "<th scope=\"col\" class=\"n\">All time</th>")) << overview;
  // Home's row ends with its counter count, 1204, in the All time column.
  EXPECT_TRUE(Has(overview, "</td><td class=\"n\">1204</td></tr>"));
  EXPECT_TRUE(Has(overview, "<p class=\"note\">All time is the counter’s own count since it began;"));
  EXPECT_TRUE(Has(site.Get("page=home").page, "<div><dt>All time</dt><dd class=\"figure\">1204</dd>"));
  // News has no address in PageRefs.txt, so its address is empty, and all_time closes the page's
  // object.
  EXPECT_TRUE(Has(site.Get("format=json").page, "\"ref\":\"news\",\"address\":\"\",\"visits\":1,\"visitors\":1,\"all_time\":7}"));
  EXPECT_TRUE(Has(site.Get("page=home&format=json").page, "\"visitors\":1,\"all_time\":1204,"));

  std::remove(site.Path("counter.txt").c_str());
  EXPECT_FALSE(Has(site.Get("").page, "All time"));
  EXPECT_FALSE(Has(site.Get("page=home").page, "All time"));
  EXPECT_FALSE(Has(site.Get("format=json").page, "all_time"));
}

TEST(DashboardPages, BadOrReversedDatesGiveAMessageAndNoTable) {
  Site site(DASHBOARD_BIN);
  PutSite(site, LogLines({{0, "090000", "home", "192.0.2.1"}}), "");
  // A day February lacks, a range from today back to five days ago, text that is no date, and
  // encoded markup: each is refused.
  for (const std::string& query : std::vector<std::string>{"from=2026-02-30", "from=" + IsoDay(0) + "&to=" + IsoDay(5),
                                                           "to=tomorrow", "from=%3Cscript%3E"}) {
    auto response = Split(site.Get(query).page);
    EXPECT_TRUE(response.header.starts_with("Status: 400 Bad Request\r\n")) << query;
    EXPECT_TRUE(Has(response.body, "<p class=\"message\" role=\"alert\">")) << query;
    EXPECT_FALSE(Has(response.body, "<table>")) << query;
    EXPECT_FALSE(Has(response.body, "<script>")) << query;
  }
  // 2027 is not a leap year; the message quotes the value with &quot; entities.
  EXPECT_TRUE(Has(site.Get("from=2027-02-29").page,
                  "<p class=\"message\" role=\"alert\">The start date &quot;2027-02-29&quot; is not a day of the calendar.</p>"));
}

// Page references, addresses and visitor addresses from the files may hold
// markup; none of it opens a tag or adds an attribute, and a script address
// is no link.
TEST(DashboardPages, FileTextCannotAddMarkup) {
  Site site(DASHBOARD_BIN);
  // The text closes a quoted attribute and opens an img with onerror; it serves as page reference,
  // visitor address and page address.
  const std::string hostile = "x\"><img src=x onerror=alert(1)>";
  PutSite(site, LogLines({{0, "090000", hostile, hostile}, {0, "100000", "js", "192.0.2.1"}}),
          hostile + "=" + hostile + "\r\njs=javascript:alert(1)\r\n");
  // Covers the overview, the visit list and the hostile page's own story, reached by its
  // percent-encoded reference.
  for (const std::string query : {"", "view=visits", "page=x%22%3E%3Cimg%20src%3Dx%20onerror%3Dalert(1)%3E"}) {
    const std::string body = Split(site.Get(query).page).body;
    // Tags parses the body; no img element and no onerror attribute may appear in it.
    for (const auto& tag : page_markup::Tags(body)) {
      EXPECT_NE(tag.name, "img") << query;
      for (const auto& attribute : tag.attributes) EXPECT_NE(attribute.name, "onerror") << query;
    }
    EXPECT_FALSE(Has(body, "href=\"javascript")) << query;
  }
}

TEST(DashboardPages, Latin1AndUtf8NamesAreShownAsUtf8) {
  Site site(DASHBOARD_BIN);
  // "caf" followed by byte E9 is Latin-1 and "na\xc3\xafve" is already UTF-8; both are logged, and
  // the Latin-1 name also has an address.
  PutSite(site, LogLines({{0, "090000", "caf\xe9", "192.0.2.1"}, {0, "100000", "na\xc3\xafve", "192.0.2.1"}}),
          "caf\xe9=/caf\xe9.html\r\n");
  const std::string page = site.Get("").page;
  // The Latin-1 name shows as UTF-8 C3 A9, while its link keeps the raw byte as %E9.
  EXPECT_TRUE(Has(page, "page=caf%E9\">caf\xc3\xa9</a>")) << page;
  EXPECT_TRUE(Has(page, ">/caf\xc3\xa9.html</a>"));
  EXPECT_TRUE(Has(page, "page=na%C3%AFve\">na\xc3\xafve</a>"));
  // The story link hands the raw Latin-1 reference back.
  EXPECT_TRUE(Has(site.Get("page=caf%E9").page, "<dt>Visits</dt><dd class=\"figure\">1</dd>"));
}

}  // namespace
