// Each report of the viewer run as a web server runs it, on a small site,
// compared byte for byte with the expected pages. The log's days are made
// relative to today.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/support/cgi_site.h"
#include "tests/support/expected_pages.h"

namespace {

using testsupport::DayKey;
using testsupport::ExpectedPage;
using testsupport::kHtmlHeader;
using testsupport::PutFixture;
using testsupport::Site;

struct Case {
  std::string query;
  std::string page;  // below tests/expected/statsboard/
};

// Runs each request on the site and compares the whole page with its
// expected file.
void ExpectPages(const Site& site, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    auto result = site.Get(c.query);
    EXPECT_EQ(result.status, 0) << c.query;
    EXPECT_EQ(result.page, kHtmlHeader + ExpectedPage("statsboard/" + c.page)) << c.query;
  }
}

void PutSite(const Site& site, const std::string& set, const std::string& log) {
  for (const char* file : {"counter.txt", "PageRefs.txt"}) PutFixture(site, set, file);
  PutFixture(site, set, log, "counter.log");
}

// The demo data and pages that the end-to-end tests check through a web
// server.
TEST(StatsboardDemoSite, EveryViewAsTheEndToEndTestsSeeIt) {
  Site site(STATSBOARD_BIN);
  PutSite(site, "demo", "counter.log");
  ExpectPages(site, {{"", "counterstats.html"},
                     {"reqtype=viewlog", "viewlog.html"},
                     {"reqtype=daystat&day=20020315", "daystat-20020315.html"},
                     {"reqtype=daystat", "daystat-today.html"},
                     {"reqtype=daterange&startdate=20020315&enddate=20020315", "daterange-20020315.html"},
                     {"reqtype=ipselect&ipaddr=192.0.2.7", "ipselect-192.0.2.7.html"}});
  auto post = site.Run({{"REQUEST_METHOD", "POST"},
                        {"CONTENT_TYPE", "application/x-www-form-urlencoded"},
                        {"CONTENT_LENGTH", "33"},
                        {"SCRIPT_NAME", "/cgi-bin/statsboard"}},
                       "reqtype=ipselect&ipaddr=192.0.2.7");
  EXPECT_EQ(post.page, kHtmlHeader + ExpectedPage("statsboard/ipselect-192.0.2.7.html"));
  auto broken = site.Run({{"REQUEST_METHOD", "POST"},
                          {"CONTENT_TYPE", "multipart/form-data; boundary=XyZ"},
                          {"CONTENT_LENGTH", "13"},
                          {"SCRIPT_NAME", "/cgi-bin/statsboard"}},
                         "no parts here");
  EXPECT_EQ(broken.page, kHtmlHeader + ExpectedPage("statsboard/error-mime.html"));
}

// The site of the cases below: counter lines out of order, one in other
// letters and one without a number; page references where "page10" comes
// before "page1"; a log over three days with one visit written three times
// at 14:30:05 today in other letters (one visit) and one at the hour 24
// (counted nowhere that shows).
struct ReportSite : ::testing::Test {
  Site site{STATSBOARD_BIN};
  void SetUp() override { PutSite(site, "viewer-cases", "counter.log"); }
};

TEST_F(ReportSite, DefaultViewCountsThenHourlyStatsOfYesterdayAndToday) {
  ExpectPages(site, {{"", "cases-default.html"},
                     {"reqtype=daystat&day=", "cases-default.html"},
                     {"reqtype=VIEWLOG", "cases-default.html"}});
}

// Lines with bytes other than printable ASCII among the plain ones: an
// accented page name (Latin-1) is a page of its own, its capital form the
// same visit; an ignorable control byte leaves a line equal to its plain
// twin.
TEST_F(ReportSite, HourlyStatsWithLinesOfOtherBytesCountEachVisitOnce) {
  PutFixture(site, "viewer-cases", "other-bytes.log", "counter.log");
  ExpectPages(site, {{"", "cases-other-bytes.html"}});
}

TEST_F(ReportSite, DayViewCountsEveryVisitOfTheDayByExactReference) {
  ExpectPages(site, {{"reqtype=daystat", "cases-daystat-today.html"},
                     {"reqtype=daystat&day=" + DayKey(1), "cases-daystat-yesterday.html"}});
}

TEST_F(ReportSite, LogViewsInFileOrderWithDuplicatesAndTheirBounds) {
  const std::string yesterday = DayKey(1);
  ExpectPages(site, {{"reqtype=viewlog", "cases-viewlog.html"},
                     {"reqtype=daterange&startdate=" + yesterday + "&enddate=" + yesterday,
                      "cases-daterange-yesterday.html"},
                     // Without bounds: from the first line's day up to today.
                     {"reqtype=daterange", "cases-viewlog.html"},
                     {"reqtype=daterange&startdate=" + DayKey(0) + "&enddate=" + yesterday,
                      "cases-daterange-none.html"},
                     {"reqtype=daterange&enddate=", "cases-daterange-none.html"}});
}

TEST_F(ReportSite, VisitorLogTracksTheTrimmedAddressAsASubstring) {
  ExpectPages(site, {{"reqtype=ipselect&ipaddr=10.0.0.1", "cases-ipselect-10.0.0.1.html"},
                     {"reqtype=ipselect&ipaddr=++10.0.0.1+", "cases-ipselect-10.0.0.1.html"},
                     {"reqtype=ipselect&ipaddr=+", "cases-ipselect-blank.html"},
                     {"reqtype=ipselect", "cases-ipselect-none.html"},
                     {"reqtype=ipselect&ipaddr=", "cases-ipselect-none.html"}});
}

TEST(StatsboardMissingFiles, EachReportWritesItsMessage) {
  Site site(STATSBOARD_BIN);
  ExpectPages(site, {{"", "no-counter-file.html"}});
  for (const char* query : {"reqtype=viewlog", "reqtype=daterange", "reqtype=daystat", "reqtype=daystat&day=",
                            "reqtype=ipselect", "reqtype=ipselect&ipaddr=10.0.0.1"})
    ExpectPages(site, {{query, "no-log-file.html"}});
  site.Put("counter.txt", "home=3\r\n");
  ExpectPages(site, {{"", "counter-without-log.html"}});
  site.Put("counter.log", "");
  std::filesystem::remove(site.Path("counter.txt"));
  ExpectPages(site, {{"", "no-counter-file.html"}, {"reqtype=daystat", "no-counter-file.html"}});
}

// Text from every data file and from the request reaches the page escaped:
// nothing opens a tag or leaves an attribute.
TEST(StatsboardEscaping, HostileTextStaysText) {
  Site site(STATSBOARD_BIN);
  const std::string evil = "<script>alert(1)</script>\"'&";
  site.Put("counter.txt", evil + "=1\r\n");
  site.Put("PageRefs.txt", evil + "=/a.htm onmouseover=alert(1) " + evil + "\r\n");
  site.Put("counter.log", DayKey(0) + "120000 " + evil + ";" + evil + " x=y;\r\n");
  const std::string text = "&lt;script&gt;alert(1)&lt;/script&gt;&quot;&#39;&amp;";
  const std::string page_link = "<a href=/a.htm%20onmouseover%3Dalert(1)%20%3Cscript%3Ealert(1)%3C/script%3E%22%27&amp;>"
                                "/a.htm onmouseover=alert(1) " + text + "</a>";
  const std::string visitor_link = "<a href=/cgi%20bin/x%3E?reqtype=ipselect&ipaddr="
                                   "%3Cscript%3Ealert(1)%3C/script%3E%22%27%26%20x%3Dy>" + text + " x=y</a>";
  struct Case {
    std::string query;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"", {"<font size=-1>" + text + "&nbsp;&nbsp;</td>", "&nbsp;&nbsp;" + page_link + "</td>"}},
      {"reqtype=daystat", {"<font size=-1>" + text + "&nbsp;&nbsp;</td>", ">1&nbsp;&nbsp;</td></tr>"}},
      {"reqtype=viewlog", {"&nbsp;" + page_link + "</td>", "&nbsp;" + visitor_link + "</td></tr>"}},
      {"reqtype=ipselect&ipaddr=%3Cscript%3Ealert(1)%3C%2Fscript%3E%22'%26",
       {"<center><b>TRACKING VISITOR " + text + "</center></b></font><br>", visitor_link}},
      {"reqtype=daterange&startdate=%22%3E%3Cb%3E&enddate=%7E", {visitor_link}},
  };
  for (const Case& c : cases) {
    auto result = site.Run({{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", c.query}, {"SCRIPT_NAME", "/cgi bin/x>"}});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.page.find("<script"), std::string::npos) << c.query << "\n" << result.page;
    for (const std::string& piece : c.pieces)
      EXPECT_NE(result.page.find(piece), std::string::npos) << c.query << ": " << piece << "\n" << result.page;
  }
}

}  // namespace
