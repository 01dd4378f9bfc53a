/*
 * Checks both views of the counter report by reading back the rows and the total from the HTML it
 * writes. Read matches each row as four CRLF-separated lines and takes the total from its own row.
 * Comparing whole Tables checks the order, the escaping and the counts all together.
 */
#include "statsboard/counter_stats.h"

#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/report_fixture.h"

namespace statsboard {
namespace {

// What one row of the table shows: the page reference, the page address's
// link target and text (empty without an address), and the count.
struct Row {
  std::string ref, href, name;
  int64_t count = 0;
  // Defaulted equality lets EXPECT_EQ compare whole rows and tables.
  bool operator==(const Row&) const = default;
};

// The rows and the total the table shows; no total without a table.
struct Table {
  std::vector<Row> rows;
  std::optional<int64_t> total;
  bool operator==(const Table&) const = default;
};

// Prints a Table so that a failed comparison shows every row and the total.
std::ostream& operator<<(std::ostream& out, const Table& table) {
  for (const Row& row : table.rows)
    out << "[" << row.ref << " | " << row.href << " | " << row.name << " | " << row.count << "] ";
  return out << "total " << (table.total ? std::to_string(*table.total) : "none");
}

// Unmatched optional groups yield empty strings, so a row without a link gives an empty href and
// name. An href cannot contain '>', so text that escaped the tag would break the match.
Table Read(const std::string& page) {
  static const std::regex row(
      "<tr bgcolor=#FFFFFF>\r\n"
      "<td width=25% align=right><font size=-1>([^\r]*?)&nbsp;&nbsp;</td>\r\n"
      "<td width=50% align=left><font size=-1>&nbsp;&nbsp;(?:<a href=([^>]*)>([^\r]*?)</a>)?</td>\r\n"
      "<td width=25% align=right><font size=-1>(-?[0-9]+)&nbsp;&nbsp;</td></tr>");
  // With no total row the total stays empty, which tells a missing table apart from a total of 0.
  static const std::regex total("Total Pages Viewed:</b>&nbsp;&nbsp;(-?[0-9]+)&nbsp;");
  Table table;
  for (std::sregex_iterator it(page.begin(), page.end(), row), end; it != end; ++it)
    table.rows.push_back({(*it)[1], (*it)[2], (*it)[3], std::stoll((*it)[4])});
  std::smatch m;
  if (std::regex_search(page, m, total)) table.total = std::stoll(m[1]);
  return table;
}

// No counter.log is written in these tests unless one is put, so the default view ends with this
// message.
bool EndsWithNoLogFile(const std::string& page) { return page.ends_with("No Log File!\r\n"); }

using CounterStats = ReportTest;

TEST_F(CounterStats, SortedRowsFirstOfEqualsKeptStoredCountsAndTotal) {
  // Expected: "HOME=5" collapses into the first "home=5", "no equals here" gives no row,
  // "news=abc" and "links=4 " show 0 because the count text is not strictly decimal, and "about=
  // 4" shows 4. The total is 4+2+3+5+0+6+0+1 = 21.
  Put("counter.txt",
      "zeta=1\r\nAlpha=2\r\nbeta=3\r\nhome=5\r\nHOME=5\r\nno equals here\r\n"
      "news=abc\r\nnews=6\r\nabout= 4\r\nlinks=4 \r\n");
  page_refs = {"home=/index.htm", "news=/news/"};
  ShowCounterStats(out, config.stat_file_path, config.log_file_path, page_refs, config.now);
  EXPECT_EQ(Read(Page()), (Table{{{"about", "", "", 4},
                                  {"Alpha", "", "", 2},
                                  {"beta", "", "", 3},
                                  {"home", "/index.htm", "/index.htm", 5},
                                  {"links", "", "", 0},
                                  {"news", "/news/", "/news/", 6},
                                  {"news", "/news/", "/news/", 0},
                                  {"zeta", "", "", 1}},
                                 21}));
  EXPECT_TRUE(EndsWithNoLogFile(Page())) << Page();
}

TEST_F(CounterStats, EmptyOrEntrylessCounterFileGivesHeadAndZeroTotal) {
  // An empty file and a file where no line has '=' both give the head, no rows and a total of 0.
  // The buffer is cleared so each run is read on its own.
  for (const char* content : {"", "no\r\nequals\r\n"}) {
    out.buffer.clear();
    Put("counter.txt", content);
    ShowCounterStats(out, config.stat_file_path, config.log_file_path, page_refs, config.now);
    EXPECT_EQ(Read(Page()), (Table{{}, 0})) << content;
    EXPECT_TRUE(EndsWithNoLogFile(Page())) << Page();
  }
}

TEST_F(CounterStats, TotalBeyondThe32BitRange) {
  Put("counter.txt", "a=2147483647\r\nb=2147483647\r\nc=2147483647\r\nd=-2147483648\r\n");
  ShowCounterStats(out, config.stat_file_path, config.log_file_path, page_refs, config.now);
  // The sum exceeds the int32_t range, so the total must not be kept in 32 bits.
  EXPECT_EQ(Read(Page()).total, 4294967293) << Page();
}

TEST_F(CounterStats, MissingCounterFileWritesOnlyItsMessageInBothViews) {
  // A log exists but the counter file does not, and the log is still not read.
  Put("counter.log", "20240301120000 home;1;\r\n");
  ShowCounterStats(out, config.stat_file_path, config.log_file_path, page_refs, config.now);
  EXPECT_EQ(Page(), "Error - no counter file!\r\n");
  out.buffer.clear();
  ShowCounterStats(out, config.stat_file_path, page_refs, VisitCounts{{"home", 1}});
  EXPECT_EQ(Page(), "Error - no counter file!\r\n");
}

TEST_F(CounterStats, DayViewTakesCountsFromTheDayAndEndsAtTheTotal) {
  Put("counter.txt", "home=12\r\nnews=abc\r\n=7\r\n");
  Put("counter.log", "20240301120000 home;1;\r\n");
  page_refs = {"home=/index.htm"};
  // Stored counts 12 and 7 are ignored: the rows show the day's 40 for the empty reference, 3 for
  // home and 0 for news. "gone", which has no counter line, adds nothing, so the total is 43.
  ShowCounterStats(out, config.stat_file_path, page_refs, VisitCounts{{"home", 3}, {"", 40}, {"gone", 9}});
  EXPECT_EQ(Read(Page()), (Table{{{"", "/index.htm", "/index.htm", 40},
                                  {"home", "/index.htm", "/index.htm", 3},
                                  {"news", "", "", 0}},
                                 43}));
  // The day view writes nothing after the total, not even the no-log message.
  EXPECT_FALSE(EndsWithNoLogFile(Page())) << Page();
}

TEST_F(CounterStats, DataFileTextCannotOpenATagOrLeaveTheLink) {
  Put("counter.txt", "<script>x</script>=1\r\nq\"'&=2\r\n");
  page_refs = {"<script>x</script>=/a b>c\"d'e=f&g<h`i", "q\"'&=/x.htm?a=1&b=2"};
  ShowCounterStats(out, config.stat_file_path, config.log_file_path, page_refs, config.now);
  // Reference and link text are HTML-escaped, and the link target is percent-encoded for space,
  // '>', '"', '\'', '=', '<' and '`', with '&' written as &amp;. A backtick in the link text stays
  // as it is.
  EXPECT_EQ(Read(Page()),
            (Table{{{"&lt;script&gt;x&lt;/script&gt;", "/a%20b%3Ec%22d%27e%3Df&amp;g%3Ch%60i",
                     "/a b&gt;c&quot;d&#39;e=f&amp;g&lt;h`i", 1},
                    {"q&quot;&#39;&amp;", "/x.htm?a%3D1&amp;b%3D2", "/x.htm?a=1&amp;b=2", 2}},
                   3}));
}

}  // namespace
}  // namespace statsboard
