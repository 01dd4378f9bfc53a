// Each report of the viewer run as a web server runs it, on a small site,
// compared byte for byte. The log's days are made relative to today.
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <utility>

#include "tests/support/cgi_site.h"

namespace {

using testsupport::DayKey;
using testsupport::Site;

const std::string kHead =
    "Content-type: text/html\r\n\r\n"
    "<HTML><body leftmargin=0 topmargin=0 bgcolor=\"#FFFFFF\" text=\"#000080\" link=\"#0000FF\" vlink=\"#800080\"\r\n"
    "alink=\"#FF0000\"><br><br><center><font face=Verdana size=1>\r\n";
const std::string kFooter =
    "<p><center><font size=1>Hit counter statistics by statsboard &middot; "
    "<a href=\"https://statsboard.example.org/\">statsboard.example.org</a></font></center>"
    "</BODY></HTML>\r\n";

// Lines written one per text line here end in CR LF on the page; {T}, {Y}
// and {D} stand for today, yesterday and the day before.
std::string Page(const std::string& text) {
  std::string page;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, "{T}") == 0) page += DayKey(0), i += 2;
    else if (text.compare(i, 3, "{Y}") == 0) page += DayKey(1), i += 2;
    else if (text.compare(i, 3, "{D}") == 0) page += DayKey(2), i += 2;
    else if (text[i] == '\n') page += "\r\n";
    else page += text[i];
  }
  return page;
}

// dd/mm form of a day key for the log table's date cell.
std::string DateCell(int days_ago) {
  std::string key = DayKey(days_ago);
  return key.substr(0, 4) + "/" + key.substr(4, 2) + "/" + key.substr(6, 2);
}

std::string HourlyTable(const std::map<int, std::pair<int, int>>& counts) {
  auto cell = [](int n) { return n == 0 ? std::string("-") : "<b>" + std::to_string(n) + "</b>"; };
  std::string text = Page(R"(<p>&nbsp;<table width=540 border=1 bgcolor=#FFFF00>
<tr><td><center><b>HOURLY COUNTER STATS</b></center></td></tr>
</table><table cellpadding=0 width=540 border=1 bgcolor=#F0F0F0><tr>
<td width=30% align=center><font size=-1>Time</td>
<td width=35% align=center><font size=-1>Yesterday<br>{Y}</td>
<td width=35% align=center><font size=-1>Today<br>{T}</td>
)");
  int yesterday_total = 0, today_total = 0;
  for (int h = 0; h < 24; ++h) {
    auto [y, t] = counts.count(h) ? counts.at(h) : std::pair<int, int>{0, 0};
    yesterday_total += y;
    today_total += t;
    text += "<tr bgcolor=#FFFFFF>\r\n<td width=30% align=right><font size=-1>" + std::to_string(h) + ":00 - " +
            std::to_string(h + 1) + ":00 &nbsp;&nbsp;</td>\r\n<td width=35% align=right><font size=-1>" +
            cell(y) + "&nbsp;&nbsp;</td>\r\n<td width=35% align=right><font size=-1>" + cell(t) +
            "&nbsp;&nbsp;</td></tr>\r\n";
  }
  text += "<tr><td width=30% align=right><font size=-1><b>Total</b>&nbsp;&nbsp;</td>\r\n"
          "<td width=35% align=right><font size=-1>" + cell(yesterday_total) + "&nbsp;&nbsp;</td>\r\n"
          "<td width=35% align=right><font size=-1>" + cell(today_total) + "&nbsp;&nbsp;</td></tr>\r\n"
          "</table>\r\n";
  return text;
}

struct ReportSite : ::testing::Test {
  Site site{STATSBOARD_BIN};
  void SetUp() override {
    site.Put("counter.txt", "zeta=1\r\nAlpha=2\r\nbeta=3\r\nhome=12\r\nHOME=12\r\nnews=abc\r\npage1=4\r\n");
    site.Put("PageRefs.txt", "page10=/ten.htm\r\npage1=/one.htm\r\nhome=/index.htm\r\n");
    site.Put("counter.log", Page("{D}120000 home;10.0.0.1;\n"
                                 "{Y}000500 home;10.0.0.2;\n"
                                 "{Y}235959 news;10.0.0.3;\n"
                                 "{T}143005 home;10.0.0.7;\n"
                                 "{T}143005 HOME;10.0.0.7;\n"
                                 "{T}143005 home;10.0.0.7;\n"
                                 "{T}090000 page1;10.0.0.15\n"
                                 "{T}240000 home;10.0.0.9;\n"));
  }
  // The page between head and footer; fails the test when either is missing.
  std::string Body(const std::string& query) {
    auto result = site.Get(query);
    EXPECT_EQ(result.status, 0) << query;
    const std::string& page = result.page;
    if (page.rfind(kHead, 0) != 0 || page.size() < kHead.size() + kFooter.size() ||
        page.compare(page.size() - kFooter.size(), kFooter.size(), kFooter) != 0) {
      ADD_FAILURE() << "no head or footer for " << query << ":\n" << page;
      return page;
    }
    return page.substr(kHead.size(), page.size() - kHead.size() - kFooter.size());
  }
};

const std::string kCounterHead = R"(<table width=540 border=1 bgcolor=#FFFF00>
<tr><td><center><b>COUNTER STATS</b></center></td></tr>
</table><table width=540 border=1 bgcolor=#F0F0F0><tr>
<td width=25% align=center><font size=-1>Page Ref</td>
<td width=50% align=center><font size=-1>Page Name</td>
<td width=25% align=center><font size=-1>Count</td>
)";

std::string CounterRow(const std::string& ref, const std::string& name, const std::string& count) {
  std::string name_cell = name.empty() ? "" : "<a href=" + name + ">" + name + "</a>";
  return "<tr bgcolor=#FFFFFF>\n<td width=25% align=right><font size=-1>" + ref +
         "&nbsp;&nbsp;</td>\n<td width=50% align=left><font size=-1>&nbsp;&nbsp;" + name_cell +
         "</td>\n<td width=25% align=right><font size=-1>" + count + "&nbsp;&nbsp;</td></tr>\n";
}

std::string CounterTotal(const std::string& total) {
  return "<tr><td colspan=3 align=right><font size=-1><b>Total Pages Viewed:</b>&nbsp;&nbsp;" + total +
         "&nbsp;&nbsp;</td></tr></table>\n";
}

// The counter table of the default view for the site's counter file.
std::string StoredCountsTable() {
  return Page(kCounterHead + CounterRow("Alpha", "", "2") + CounterRow("beta", "", "3") +
              CounterRow("home", "/index.htm", "12") + CounterRow("news", "", "0") +
              CounterRow("page1", "/ten.htm", "4") + CounterRow("zeta", "", "1") + CounterTotal("22"));
}

TEST_F(ReportSite, DefaultViewCountsThenHourlyStatsOfYesterdayAndToday) {
  const std::string counter_table = StoredCountsTable();
  // Three lines at 14:30:05 today differ at most in letter case: one visit.
  // The hour 24 is counted nowhere that shows.
  const std::string expected = counter_table + HourlyTable({{0, {1, 0}}, {9, {0, 1}}, {14, {0, 1}}, {23, {1, 0}}});
  EXPECT_EQ(Body(""), expected);
  EXPECT_EQ(Body("reqtype=daystat&day="), expected);
  EXPECT_EQ(Body("reqtype=VIEWLOG"), expected);
}

// Lines with bytes other than printable ASCII among the plain ones: an
// accented page name (Latin-1) is a page of its own, its capital form the
// same visit; an ignorable control byte leaves a line equal to its plain
// twin.
TEST_F(ReportSite, HourlyStatsWithLinesOfOtherBytesCountEachVisitOnce) {
  site.Put("counter.log", Page("{Y}000500 home;10.0.0.2;\n"
                               "{T}090000 home;10.0.0.1;\n"
                               "{T}101500 caf\xE9;10.0.0.3;\n"
                               "{T}101500 CAF\xC9;10.0.0.3;\n"
                               "{T}101500 cafe;10.0.0.3;\n"
                               "{T}111500 home;10.0.0.4;\x01\n"
                               "{T}111500 HOME;10.0.0.4;\n"
                               "{T}121500 home;10.0.0.5;\n"));
  EXPECT_EQ(Body(""), StoredCountsTable() +
                          HourlyTable({{0, {1, 0}}, {9, {0, 1}}, {10, {0, 2}}, {11, {0, 1}}, {12, {0, 1}}}));
}

TEST_F(ReportSite, DayViewCountsEveryVisitOfTheDayByExactReference) {
  EXPECT_EQ(Body("reqtype=daystat"),
            Page(kCounterHead + CounterRow("Alpha", "", "0") + CounterRow("beta", "", "0") +
                 CounterRow("home", "/index.htm", "3") + CounterRow("news", "", "0") +
                 CounterRow("page1", "/ten.htm", "1") + CounterRow("zeta", "", "0") + CounterTotal("4")));
  EXPECT_EQ(Body("reqtype=daystat&day=" + DayKey(1)),
            Page(kCounterHead + CounterRow("Alpha", "", "0") + CounterRow("beta", "", "0") +
                 CounterRow("home", "/index.htm", "1") + CounterRow("news", "", "1") +
                 CounterRow("page1", "/ten.htm", "0") + CounterRow("zeta", "", "0") + CounterTotal("2")));
}

const std::string kLogHead = R"(<table width=540 border=1 bgcolor=#FFFF00>
<tr><td><center><b>COUNTER LOG FILE</b></center></td></tr>
</table><table width=540 border=1 bgcolor=#F0F0F0><tr>
<td width=20% align=center><font size=-1>Date</td>
<td width=20% align=center><font size=-1>Time</td>
<td width=35% align=center><font size=-1>Page</td>
<td width=25% align=center><font size=-1>Visitor</td>
)";

std::string LogRow(int days_ago, const std::string& time, const std::string& page, const std::string& visitor) {
  std::string page_link = page.empty() ? "" : "<a href=" + page + ">" + page + "</a>";
  return "<tr bgcolor=#FFFFFF>\n<td width=20% align=center><font size=-1>" + DateCell(days_ago) +
         "</td>\n<td width=20% align=center><font size=-1>" + time +
         "</td>\n<td width=35% align=left><font size=-1>&nbsp;" + page_link +
         "</td>\n<td width=25% align=left><font size=-1>&nbsp;<a href=/cgi-bin/statsboard?reqtype=ipselect&ipaddr=" +
         visitor + ">" + visitor + "</a></td></tr>\n";
}

TEST_F(ReportSite, WholeLogInFileOrderWithDuplicates) {
  EXPECT_EQ(Body("reqtype=viewlog"),
            Page(kLogHead + LogRow(2, "12:00:00", "/index.htm", "10.0.0.1") +
                 LogRow(1, "00:05:00", "/index.htm", "10.0.0.2") + LogRow(1, "23:59:59", "", "10.0.0.3") +
                 LogRow(0, "14:30:05", "/index.htm", "10.0.0.7") + LogRow(0, "14:30:05", "/index.htm", "10.0.0.7") +
                 LogRow(0, "14:30:05", "/index.htm", "10.0.0.7") + LogRow(0, "09:00:00", "/ten.htm", "10.0.0.15") +
                 LogRow(0, "24:00:00", "/index.htm", "10.0.0.9") + "</table>\n"));
}

TEST_F(ReportSite, DateRangeBounds) {
  EXPECT_EQ(Body("reqtype=daterange&startdate=" + DayKey(1) + "&enddate=" + DayKey(1)),
            Page(kLogHead + LogRow(1, "00:05:00", "/index.htm", "10.0.0.2") +
                 LogRow(1, "23:59:59", "", "10.0.0.3") + "</table>\n"));
  // Without bounds: from the first line's day up to today, so everything.
  EXPECT_EQ(Body("reqtype=daterange"), Body("reqtype=viewlog"));
  EXPECT_EQ(Body("reqtype=daterange&startdate=" + DayKey(0) + "&enddate=" + DayKey(1)), Page(kLogHead + "</table>\n"));
  EXPECT_EQ(Body("reqtype=daterange&enddate="), Page(kLogHead + "</table>\n"));
}

TEST_F(ReportSite, VisitorLogTracksTheTrimmedAddressAsASubstring) {
  const std::string expected =
      Page("<font color=#0000FF>\n<center><b>TRACKING VISITOR 10.0.0.1</center></b></font><br>\n" + kLogHead +
           LogRow(2, "12:00:00", "/index.htm", "10.0.0.1") + LogRow(0, "09:00:00", "/ten.htm", "10.0.0.15") +
           "</table>\n");
  EXPECT_EQ(Body("reqtype=ipselect&ipaddr=10.0.0.1"), expected);
  EXPECT_EQ(Body("reqtype=ipselect&ipaddr=++10.0.0.1+"), expected);
  EXPECT_EQ(Body("reqtype=ipselect&ipaddr=+"),
            Page("<font color=#0000FF>\n<center><b>TRACKING VISITOR </center></b></font><br>\n" + kLogHead +
                 "</table>\n"));
  EXPECT_EQ(Body("reqtype=ipselect"), "Invalid IP Address!\r\n");
  EXPECT_EQ(Body("reqtype=ipselect&ipaddr="), "Invalid IP Address!\r\n");
}

TEST(StatsboardMissingFiles, EachReportWritesItsMessage) {
  Site site(STATSBOARD_BIN);
  auto body = [&site](const std::string& query) {
    std::string page = site.Get(query).page;
    return page.substr(kHead.size(), page.size() - kHead.size() - kFooter.size());
  };
  EXPECT_EQ(body(""), "Error - no counter file!\r\n");
  for (const char* query : {"reqtype=viewlog", "reqtype=daterange", "reqtype=daystat", "reqtype=daystat&day=",
                            "reqtype=ipselect", "reqtype=ipselect&ipaddr=10.0.0.1"})
    EXPECT_EQ(body(query), "No Log File!\r\n") << query;
  site.Put("counter.txt", "home=3\r\n");
  EXPECT_EQ(body(""), Page(kCounterHead + CounterRow("home", "", "3") + CounterTotal("3")) +
                          "<p><center>No Log File!\r\n");
  site.Put("counter.log", "");
  std::filesystem::remove(site.Path("counter.txt"));
  EXPECT_EQ(body(""), "Error - no counter file!\r\n");
  EXPECT_EQ(body("reqtype=daystat"), "Error - no counter file!\r\n");
}

// Text from every data file and from the request reaches the page escaped:
// nothing opens a tag or leaves an attribute.
TEST(StatsboardEscaping, HostileTextStaysText) {
  Site site(STATSBOARD_BIN);
  const std::string evil = "<script>alert(1)</script>\"'&";
  site.Put("counter.txt", evil + "=1\r\n");
  site.Put("PageRefs.txt", evil + "=/a.htm onmouseover=alert(1) " + evil + "\r\n");
  site.Put("counter.log", Page("{T}120000 " + evil + ";" + evil + " x=y;\n"));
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
