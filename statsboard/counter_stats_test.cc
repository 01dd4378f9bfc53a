#include "statsboard/counter_stats.h"

#include "tests/support/report_fixture.h"

namespace statsboard {
namespace {

const std::vector<std::string> kTableHead = {
    "<table width=540 border=1 bgcolor=#FFFF00>",
    "<tr><td><center><b>COUNTER STATS</b></center></td></tr>",
    "</table><table width=540 border=1 bgcolor=#F0F0F0><tr>",
    "<td width=25% align=center><font size=-1>Page Ref</td>",
    "<td width=50% align=center><font size=-1>Page Name</td>",
    "<td width=25% align=center><font size=-1>Count</td>",
};

std::vector<std::string> Row(const std::string& ref, const std::string& name_cell, const std::string& count) {
  return {"<tr bgcolor=#FFFFFF>",
          "<td width=25% align=right><font size=-1>" + ref + "&nbsp;&nbsp;</td>",
          "<td width=50% align=left><font size=-1>&nbsp;&nbsp;" + name_cell + "</td>",
          "<td width=25% align=right><font size=-1>" + count + "&nbsp;&nbsp;</td></tr>"};
}

std::string Total(const std::string& total) {
  return "<tr><td colspan=3 align=right><font size=-1><b>Total Pages Viewed:</b>&nbsp;&nbsp;" + total +
         "&nbsp;&nbsp;</td></tr></table>";
}

std::string Table(const std::vector<std::vector<std::string>>& rows, const std::string& total) {
  std::vector<std::string> lines = kTableHead;
  for (const auto& row : rows) lines.insert(lines.end(), row.begin(), row.end());
  lines.push_back(Total(total));
  return PageLines(lines);
}

using CounterStats = ReportTest;

TEST_F(CounterStats, SortedRowsFirstOfEqualsKeptStoredCountsAndTotal) {
  Put("counter.txt",
      "zeta=1\r\nAlpha=2\r\nbeta=3\r\nhome=5\r\nHOME=5\r\nno equals here\r\n"
      "news=abc\r\nnews=6\r\nabout= 4\r\nlinks=4 \r\n");
  page_refs = {"home=/index.htm", "news=/news/"};
  ShowCounterStats(out, config, page_refs);
  EXPECT_EQ(Page(), Table({Row("about", "", "4"),
                           Row("Alpha", "", "2"),
                           Row("beta", "", "3"),
                           Row("home", "<a href=/index.htm>/index.htm</a>", "5"),
                           Row("links", "", "0"),
                           Row("news", "<a href=/news/>/news/</a>", "6"),
                           Row("news", "<a href=/news/>/news/</a>", "0"),
                           Row("zeta", "", "1")},
                          "21") +
                        PageLines({"<p><center>No Log File!"}));
}

TEST_F(CounterStats, EmptyOrEntrylessCounterFileGivesHeadAndZeroTotal) {
  for (const char* content : {"", "no\r\nequals\r\n"}) {
    out.buffer.clear();
    Put("counter.txt", content);
    ShowCounterStats(out, config, page_refs);
    EXPECT_EQ(Page(), Table({}, "0") + PageLines({"<p><center>No Log File!"})) << content;
  }
}

TEST_F(CounterStats, TotalBeyondThe32BitRange) {
  Put("counter.txt", "a=2147483647\r\nb=2147483647\r\nc=2147483647\r\nd=-2147483648\r\n");
  ShowCounterStats(out, config, page_refs);
  EXPECT_NE(Page().find(Total("4294967293")), std::string::npos) << Page();
}

TEST_F(CounterStats, MissingCounterFileWritesOnlyItsMessageInBothViews) {
  Put("counter.log", "20240301120000 home;1;\r\n");
  ShowCounterStats(out, config, page_refs);
  EXPECT_EQ(Page(), "Error - no counter file!\r\n");
  out.buffer.clear();
  ShowCounterStats(out, config.stat_file_path, page_refs, VisitCounts{{"home", 1}});
  EXPECT_EQ(Page(), "Error - no counter file!\r\n");
}

TEST_F(CounterStats, DayViewTakesCountsFromTheDayAndEndsAtTheTotal) {
  Put("counter.txt", "home=12\r\nnews=abc\r\n=7\r\n");
  Put("counter.log", "20240301120000 home;1;\r\n");
  page_refs = {"home=/index.htm"};
  ShowCounterStats(out, config.stat_file_path, page_refs, VisitCounts{{"home", 3}, {"", 40}, {"gone", 9}});
  EXPECT_EQ(Page(), Table({Row("", "<a href=/index.htm>/index.htm</a>", "40"),
                           Row("home", "<a href=/index.htm>/index.htm</a>", "3"),
                           Row("news", "", "0")},
                          "43"));
}

TEST_F(CounterStats, DataFileTextCannotOpenATagOrLeaveTheLink) {
  Put("counter.txt", "<script>x</script>=1\r\nq\"'&=2\r\n");
  page_refs = {"<script>x</script>=/a b>c\"d'e=f&g<h`i", "q\"'&=/x.htm?a=1&b=2"};
  ShowCounterStats(out, config, page_refs);
  EXPECT_EQ(Page(),
            Table({Row("&lt;script&gt;x&lt;/script&gt;",
                       "<a href=/a%20b%3Ec%22d%27e%3Df&amp;g%3Ch%60i>/a b&gt;c&quot;d&#39;e=f&amp;g&lt;h`i</a>",
                       "1"),
                   Row("q&quot;&#39;&amp;", "<a href=/x.htm?a%3D1&amp;b%3D2>/x.htm?a=1&amp;b=2</a>", "2")},
                  "3") +
                PageLines({"<p><center>No Log File!"}));
}

}  // namespace
}  // namespace statsboard
