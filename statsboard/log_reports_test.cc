/*
 * Tests the log reports end to end through the ReportTest fixture: each test writes a log text
 * with Put, runs a Show function into out, and parses Page() with regular expressions into rows,
 * visitor addresses or counts for comparison. Row, Visit and LogTable describe the log table;
 * TrackedVisitor and ShownVisitors read the visitor view; CountRows and ScanDayEntries check the
 * day counts against a plain scan of DaySelection entries. Tests that call a report more than once
 * clear out.buffer first so that Page() holds only the last report.
 */
#include "statsboard/log_reports.h"

#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "statsboard/log_filters.h"
#include "statsboard/page_files.h"
#include "tests/support/report_fixture.h"

namespace statsboard {
namespace {

// What one row of the log table shows: the date and time cells, the page
// link's target and text, and the visitor link's target and text (empty
// without a link).
struct Row {
  std::string date, time, page_href, page, visitor_href, visitor;
  // The defaulted comparison checks all six cells, and the printer below lets gtest show a whole
  // row when a comparison fails.
  bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& row) {
  return out << "[" << row.date << " | " << row.time << " | " << row.page_href << " | " << row.page << " | "
             << row.visitor_href << " | " << row.visitor << "]";
}

// The row of a plain visit: the page address links to itself, the visitor
// to the viewer's visitor view.
Row Visit(const std::string& date, const std::string& time, const std::string& page, const std::string& visitor) {
  // No visitor means no link, which matches the empty strings that the unmatched optional groups
  // of the row pattern give. The address goes in raw, so this helper fits only addresses that need
  // no escape.
  const std::string visitor_href =
      visitor.empty() ? "" : "/cgi-bin/statsboard?reqtype=ipselect&ipaddr=" + visitor;
  // The page address is both the link target and its text, which holds only for addresses that
  // neither escape changes.
  return {date, time, page, page, visitor_href, visitor};
}

// The rows of the page's log table; nothing unless the page ends with the
// table's end.
std::optional<std::vector<Row>> LogTable(const std::string& page) {
  // Each [^\r]* keeps a capture within one line, and the lazy link texts stop at the first </a>,
  // so a row without a link still matches with its groups empty.
  static const std::regex row(
      "<tr bgcolor=#FFFFFF>\r\n"
      "<td width=20% align=center><font size=-1>([^\r]*)</td>\r\n"
      "<td width=20% align=center><font size=-1>([^\r]*)</td>\r\n"
      "<td width=35% align=left><font size=-1>&nbsp;(?:<a href=([^>]*)>([^\r]*?)</a>)?</td>\r\n"
      "<td width=25% align=left><font size=-1>&nbsp;(?:<a href=([^>]*)>([^\r]*?)</a>)?</td></tr>\r\n");
  // A table cut short gives nothing, which tells it apart from a complete table with no rows.
  if (!page.ends_with("</table>\r\n")) return std::nullopt;
  std::vector<Row> rows;
  // A default-built iterator is the end; each sub_match converts to a string, and an unmatched one
  // converts to "".
  for (std::sregex_iterator it(page.begin(), page.end(), row), end; it != end; ++it)
    rows.push_back({(*it)[1], (*it)[2], (*it)[3], (*it)[4], (*it)[5], (*it)[6]});
  return rows;
}

using Rows = std::vector<Row>;

// The address in the visitor view's heading; nothing without a heading.
std::optional<std::string> TrackedVisitor(const std::string& page) {
  // The capture stops at the first '<', so an escaped address such as "&lt;x&gt;" comes back as
  // escaped text.
  static const std::regex heading("<b>TRACKING VISITOR ([^<]*)</center>");
  std::smatch m;
  if (!std::regex_search(page, m, heading)) return std::nullopt;
  return m[1];
}

// The visitor addresses of the rows, in page order.
std::vector<std::string> ShownVisitors(const std::string& page) {
  // Only visitor links carry ipaddr=, and the capture ends at the '>' that closes the tag, so this
  // yields the link's query value.
  static const std::regex link("ipaddr=([^>]*)>");
  std::vector<std::string> shown;
  for (std::sregex_iterator it(page.begin(), page.end(), link), end; it != end; ++it)
    shown.push_back((*it)[1]);
  return shown;
}

using Visitors = std::vector<std::string>;

using LogReports = ReportTest;

TEST_F(LogReports, WholeLogShowsEveryNonEmptyLineInFileOrder) {
  Put("counter.log",
      "20240301143005 home;10.0.0.7;\r\n"
      "\r\n"
      "20240301143006;page1;10.0.0.15\n"
      "20240229000000 10.0.0.9\r"
      "202402290000009\r\n"
      "2024\r\n"
      "20240229000000 unknown;a;b;\r\n"
      "20240229000000 home;\r\n"
      "20240301143005 home;10.0.0.7;");
  page_refs = {"page10=/ten.htm", "page1=/one.htm", "home=/index.htm"};
  ShowWholeLog(out, config.log_file_path, config.script_name, page_refs);
  const std::string home = "/index.htm";
  // Traces: the empty line gives no row; a lone CR ends a line; "2024" is too short for a stamp,
  // so its cells are "2024//" and "::"; "unknown" has no address, so it gets no page link; "a;b;"
  // loses only its last ';'; and the last line needs no line end.
  EXPECT_EQ(LogTable(Page()), (Rows{Visit("2024/03/01", "14:30:05", home, "10.0.0.7"),
                                    Visit("2024/03/01", "14:30:06", "/ten.htm", "10.0.0.15"),
                                    Visit("2024/02/29", "00:00:00", "", "10.0.0.9"),
                                    Visit("2024/02/29", "00:00:00", "", ""),
                                    Visit("2024//", "::", "", ""),
                                    Visit("2024/02/29", "00:00:00", "", "a;b"),
                                    Visit("2024/02/29", "00:00:00", home, ""),
                                    Visit("2024/03/01", "14:30:05", home, "10.0.0.7")}));
}

// More page references than the table keeps links for: every row still
// shows its own page, from the table or looked up again.
TEST_F(LogReports, ManyPageReferencesEachShowTheirOwnPage) {
  constexpr int kPages = 5000;
  std::string log;
  Rows rows;
  for (int pass = 0; pass < 2; ++pass)
    for (int p = 0; p < kPages; ++p) {
      std::string ref = "p";
      ref += std::to_string(p);
      // References are added only in the first pass, so 5000 references serve 10000 lines. Names
      // such as p1, p10 and p100 share prefixes, yet each row expects its own address.
      if (pass == 0) page_refs.push_back(ref + "=/" + ref + ".htm");
      log += "20240301143005 " + ref + ";10.0.0.7;\r\n";
      rows.push_back(Visit("2024/03/01", "14:30:05", "/" + ref + ".htm", "10.0.0.7"));
    }
  Put("counter.log", log);
  ShowWholeLog(out, config.log_file_path, config.script_name, page_refs);
  EXPECT_EQ(LogTable(Page()), rows);
}

// Only the counter file exists, so the log path is missing. Every report, including one with no
// address, must write just the message, which shows the file check comes before any other check.
TEST_F(LogReports, MissingLogWritesOnlyItsMessage) {
  Put("counter.txt", "home=1\r\n");
  const std::string& log = config.log_file_path;
  const std::string& script = config.script_name;
  const std::pair<std::function<void()>, const char*> reports[] = {
      {[&] { ShowWholeLog(out, log, script, page_refs); }, "whole log"},
      {[&] { ShowDateRange(out, log, script, page_refs, "20240101", std::nullopt, config.now); }, "range"},
      {[&] { ShowDayStats(out, log, config.stat_file_path, page_refs, "20240301", config.now); }, "day"},
      {[&] { ShowVisitorLog(out, log, script, page_refs, std::nullopt); }, "no visitor"},
      {[&] { ShowVisitorLog(out, log, script, page_refs, "10.0.0.1"); }, "visitor"}};
  for (const auto& [report, what] : reports) {
    out.buffer.clear();
    report();
    EXPECT_EQ(Page(), "No Log File!\r\n") << what;
  }
}

struct DateRange : ReportTest {
  // Decodes the query text into request fields, runs the range report, requires a complete table,
  // and returns the shown visitors in order.
  Visitors Shown(const std::string& request) {
    out.buffer.clear();
    const ViewerRequest fields = DecodeRequest(request);
    ShowDateRange(out, config.log_file_path, config.script_name, page_refs, fields.start_date, fields.end_date,
                  config.now);
    EXPECT_TRUE(LogTable(Page())) << Page();
    return ShownVisitors(Page());
  }
};

TEST_F(DateRange, BoundsFromTheRequestOrTheFirstLineAndToday) {
  Put("counter.log",
      "20240227120000 home;v1;\r\n"
      "20240228000000 home;v2;\r\n"
      "20240228230000 home;v3;\r\n"
      "20240229120000 home;v4;\r\n"
      "20240301120000 home;v5;\r\n"
      "20240302120000 home;v6;\r\n");
  // The first case leaves out v6, so config.now falls on 20240301. A ten-byte start is compared
  // with the whole stamp, so 20240228000000 falls before 2024022823. An empty end drops every
  // line, an empty start drops none, and the quoted start selects what the unquoted one would.
  const std::pair<const char*, Visitors> cases[] = {
      {"", {"v1", "v2", "v3", "v4", "v5"}},
      {"startdate=20240228&enddate=20240229", {"v2", "v3", "v4"}},
      {"startdate=2024022823", {"v3", "v4", "v5"}},
      {"startdate=20240301&enddate=20240228", {}},
      {"enddate=", {}},
      {"startdate=&enddate=20240228", {"v1", "v2", "v3"}},
      {"enddate=20240302", {"v1", "v2", "v3", "v4", "v5", "v6"}},
      {"startdate='20240229'", {"v4", "v5"}},
  };
  for (const auto& [request, visitors] : cases) EXPECT_EQ(Shown(request), visitors) << request;
}

// The first line is empty, so the start is empty and every line up to today is kept.
TEST_F(DateRange, DefaultStartIsTheFirstLineEvenWhenEmpty) {
  Put("counter.log", "\r\n20240227120000 home;v1;\r\n20240301120000 home;v2;\r\n");
  EXPECT_EQ(Shown(""), (Visitors{"v1", "v2"}));
  // The start comes from the first line, 20240228, so v2, although older, is dropped; the order of
  // the log is not sorted here.
  Put("counter.log", "20240228120000 home;v1;\r\n20240227120000 home;v2;\r\n20240301120000 home;v3;\r\n");
  EXPECT_EQ(Shown(""), (Visitors{"v1", "v3"}));
  // An empty log still gives a table head and end with no rows.
  Put("counter.log", "");
  EXPECT_EQ(Shown(""), Visitors{});
  EXPECT_EQ(LogTable(Page()), Rows{});
}

struct VisitorLog : ReportTest {
  void SetUp() override {
    ReportTest::SetUp();
    Put("counter.log",
        "20240301120000 home;10.0.0.1;\r\n"
        "20240301120100 home;10.0.0.15;\r\n"
        "20240301120200 home;10.0.0.2;\r\n");
  }
  const std::string& Show(const std::string& request) {
    out.buffer.clear();
    ShowVisitorLog(out, config.log_file_path, config.script_name, page_refs, DecodeRequest(request).ip_address);
    return Page();
  }
};

TEST_F(VisitorLog, MissingOrEmptyAddressIsInvalid) {
  for (const char* request : {"reqtype=ipselect", "ipaddr=", "ipaddr=&x=1"})
    EXPECT_EQ(Show(request), "Invalid IP Address!\r\n") << request;
}

TEST_F(VisitorLog, HeadingWithTheTrimmedAddressThenItsSubstringMatches) {
  Show("ipaddr=+10.0.0.1%09");
  EXPECT_EQ(TrackedVisitor(Page()), "10.0.0.1");
  EXPECT_EQ(LogTable(Page()), (Rows{Visit("2024/03/01", "12:00:00", "", "10.0.0.1"),
                                    Visit("2024/03/01", "12:01:00", "", "10.0.0.15")}));
  // Two spaces pass the empty check but trim to nothing, so the heading is empty and no line is
  // shown.
  Show("ipaddr=++");
  EXPECT_EQ(TrackedVisitor(Page()), "");
  EXPECT_EQ(LogTable(Page()), Rows{});
  // The search runs over the whole line, so 1201 matches the stamp 20240301120100. The match is
  // case-sensitive, so HOME finds no "home".
  EXPECT_EQ(ShownVisitors(Show("ipaddr=1201")), Visitors{"10.0.0.15"});  // digits of a time stamp
  EXPECT_EQ(ShownVisitors(Show("ipaddr=HOME")), Visitors{});
}

// Parses the day view's rows into (page reference, count).
std::vector<std::pair<std::string, int64_t>> CountRows(const std::string& page) {
  // The middle cell is skipped, and the count may be negative, so any count the page writes is
  // parsed.
  static const std::regex row(
      "<td width=25% align=right><font size=-1>([^\r]*)&nbsp;&nbsp;</td>\r\n"
      "<td width=50%[^\r]*\r\n"
      "<td width=25% align=right><font size=-1>(-?[0-9]+)&nbsp;&nbsp;</td></tr>");
  std::vector<std::pair<std::string, int64_t>> rows;
  for (std::sregex_iterator it(page.begin(), page.end(), row), end; it != end; ++it)
    rows.emplace_back((*it)[1], std::stoll((*it)[2]));
  return rows;
}

// The day view's count by its definition: a scan of the list of day
// entries for those whose text before the first ";" is the reference.
int64_t ScanDayEntries(const LineList& day_log_lines, const std::string& page_ref) {
  int64_t count = 0;
  for (const std::string& entry : day_log_lines)
    if (DayEntryKey(entry) == page_ref) ++count;
  return count;
}

// The counts of one pass over the log equal, row by row, the count of the
// list of day entries that the day view is defined by.
TEST_F(LogReports, DayCountsEqualAScanOfTheDayEntriesRowByRow) {
  const LineList log = {
      "20240301120000 home;10.0.0.1;", "20240301130000 home;10.0.0.2",  "20240301130000 Home;10.0.0.3;",
      "20240301140000 home;",          "20240301140000 home;;",         "20240301150000 news;10.0.0.1;",
      "20240301150000 10.0.0.9",       "20240301160000 ;10.0.0.8;",     "20240229120000 home;10.0.0.1;",
      "20240302120000 home;10.0.0.1;", "",                              "2024030112",
      "20240301120000 x;y;z;",         "20240301110000 home;10.0.0.4;",
  };
  std::string text;
  for (const std::string& line : log) text += line + "\n";
  Put("counter.log", text);
  Put("counter.txt", "home=1\r\nHome=2\r\nnews=3\r\n=4\r\nx;y=5\r\nx=6\r\nother=7\r\n");
  // An eight-byte day takes the first-eight-bytes shortcut in CountDayVisits; the empty day, with
  // no day given, becomes today's key; the others send every line through DaySelection.
  for (const char* day : {"", "20240301", "20240229", "2024030112", "2024", "20240303"}) {
    SCOPED_TRACE(day);
    out.buffer.clear();
    // No day: today.
    ShowDayStats(out, config.log_file_path, config.stat_file_path, page_refs,
                 *day ? std::optional<std::string>(day) : std::nullopt, config.now);
    LineList day_log_lines;
    const DaySelection selection(*day ? std::string(day) : platform::DateKey(config.now));
    // Every line of another day adds an empty entry, so the "=4" reference, whose key is empty, is
    // checked against the counts that CountDayVisits adds under the empty key.
    for (const std::string& line : log) day_log_lines.emplace_back(selection.Entry(line));
    auto rows = CountRows(Page());
    // counter.txt lists seven references, so the table must have seven rows on every day.
    ASSERT_EQ(rows.size(), 7u) << Page();
    for (const auto& [page_ref, count] : rows)
      EXPECT_EQ(count, ScanDayEntries(day_log_lines, page_ref)) << page_ref;
  }
}

// The same on a long random log with every kind of line end, short and
// empty lines, and lines that start like the day: the lines of other days
// are counted on their first eight bytes, block by block.
TEST_F(LogReports, DayCountsHoldOnAnyLineEndsAndBlocks) {
  std::mt19937 random(301);
  const std::vector<std::string> kinds = {
      "20240301120000 home;10.0.0.1;", "20240301130000 news;10.0.0.2", "20240301 x;", "20240301", "2024030",
      "", "2", "20240229120000 home;10.0.0.1;", "20240302120000 home;", "2024030112 Home;", "x;y;z;"};
  LineList log;
  for (int i = 0; i < 40000; ++i) log.push_back(kinds[random() % kinds.size()]);
  std::string text;
  for (size_t i = 0; i < log.size(); ++i) {
    // A lone CR only before a line that is not empty: before an empty one
    // it would make a CR LF with the LF that ends that one.
    const int end = static_cast<int>(random() % 3);
    text += log[i] + (end == 0 ? "\n" : end == 1 || i + 1 == log.size() || log[i + 1].empty() ? "\r\n" : "\r");
  }
  Put("counter.log", text);
  Put("counter.txt", "home=1\r\nHome=2\r\nnews=3\r\n=4\r\n");
  // 2024030 has seven bytes, so it takes the path through DaySelection rather than the eight-byte
  // comparison.
  for (const char* day : {"20240301", "2024030", "20240229"}) {
    SCOPED_TRACE(day);
    out.buffer.clear();
    ShowDayStats(out, config.log_file_path, config.stat_file_path, page_refs, day, config.now);
    LineList day_log_lines;
    const DaySelection selection{std::string(day)};
    for (const std::string& line : log) day_log_lines.emplace_back(selection.Entry(line));
    for (const auto& [page_ref, count] : CountRows(Page()))
      EXPECT_EQ(count, ScanDayEntries(day_log_lines, page_ref)) << page_ref;
  }
}

TEST_F(LogReports, DayStatsPicksTheDay) {
  Put("counter.log", "20240301120000 home;1;\r\n20240301130000 home;2;\r\n20240229120000 home;3;\r\n");
  Put("counter.txt", "home=100\r\nnews=5\r\n");
  struct Case {
    const char* request;
    std::vector<std::pair<std::string, int64_t>> rows;
    bool hourly;
  };
  // No day means today, 20240301, so home counts 2. An empty day gives the default view, with the
  // totals from counter.txt and the hourly table.
  const Case cases[] = {
      {"", {{"home", 2}, {"news", 0}}, false},              // today
      {"day=20240229", {{"home", 1}, {"news", 0}}, false},
      {"day=20240101", {{"home", 0}, {"news", 0}}, false},
      {"day=", {{"home", 100}, {"news", 5}}, true},         // the default view
  };
  for (const Case& c : cases) {
    out.buffer.clear();
    ShowDayStats(out, config.log_file_path, config.stat_file_path, page_refs, DecodeRequest(c.request).day,
                 config.now);
    EXPECT_EQ(CountRows(Page()), c.rows) << c.request;
    // Only the default view writes the hourly heading, which separates it from a day with zero
    // counts.
    EXPECT_EQ(Page().find("HOURLY COUNTER STATS") != std::string::npos, c.hourly) << c.request;
    EXPECT_EQ(Page().find("No Log File!"), std::string::npos) << c.request;
  }
}

TEST_F(LogReports, LogTextAndRequestTextCannotOpenATagOrLeaveAnAttribute) {
  Put("counter.log",
      "20240301120000 <x>;a&b=c d<e>\"f'#+%;\r\n"
      "<s\"'>&<b>c<i>d e;f;\r\n");  // markup where the time stamp belongs
  page_refs = {"<x>=/p?a=1&b=\"2\" onload=alert(1)"};
  config.script_name = "/cgi-bin/st\"a b";
  ShowWholeLog(out, config.log_file_path, config.script_name, page_refs);
  // The href is query-encoded and then escaped for the attribute, and the text is escaped for
  // HTML, so quotes, spaces and '&' in the log text or the references never close the attribute.
  const Row row{"2024/03/01", "12:00:00",
                "/p?a%3D1&amp;b%3D%222%22%20onload%3Dalert(1)", "/p?a=1&amp;b=&quot;2&quot; onload=alert(1)",
                "/cgi-bin/st%22a%20b?reqtype=ipselect&ipaddr=a%26b%3Dc%20d%3Ce%3E%22f%27%23%2B%25",
                "a&amp;b=c d&lt;e&gt;&quot;f&#39;#+%"};
  // The stamp cells take the line's characters by position even when they are markup, and each
  // piece is escaped. Here the text from the sixteenth byte on is "e;f;", so the page is "e",
  // which has no link, and the visitor is f.
  const Row stamp_row{"&lt;s&quot;&#39;/&gt;&amp;/&lt;b", "&gt;c:&lt;i:&gt;d", "", "",
                      "/cgi-bin/st%22a%20b?reqtype=ipselect&ipaddr=f", "f"};
  EXPECT_EQ(LogTable(Page()), (Rows{row, stamp_row}));

  out.buffer.clear();
  // "%3Cx%3E" decodes to <x>. The raw address is searched in the raw log text, so only the first
  // line matches, while the heading shows it escaped.
  ShowVisitorLog(out, config.log_file_path, config.script_name, page_refs, DecodeRequest("ipaddr=%3Cx%3E").ip_address);
  EXPECT_EQ(TrackedVisitor(Page()), "&lt;x&gt;");
  EXPECT_EQ(LogTable(Page()), Rows{row});
}

TEST_F(LogReports, MalformedStampCannotOpenATagInTheDateAndTimeCells) {
  // Neither line has a digit stamp, so both take the per-character path. In the first line,
  // "rt(1)>" lies past the fifteenth byte and has no ';', so all of it is the visitor address.
  Put("counter.log", "<svg/onload=alert(1)>\r\n2024<b>'\"&x\r\n");
  ShowWholeLog(out, config.log_file_path, config.script_name, page_refs);
  EXPECT_EQ(LogTable(Page()),
            (Rows{{"&lt;svg//o/nl", "oa:d=:al", "", "", "/cgi-bin/statsboard?reqtype=ipselect&ipaddr=rt(1)%3E",
                   "rt(1)&gt;"},
                  Visit("2024/&lt;b/&gt;&#39;", "&quot;&amp;:x:", "", "")}));
}

}  // namespace
}  // namespace statsboard
