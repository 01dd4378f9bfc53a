/*
 * Checks the exact markup LogTable writes: each row's four cells built from one log line, and the
 * table's opening and closing around the rows. Each case builds a fresh output and table, then
 * writes its line twice, so the second row must match the first even when its page cell comes from
 * the kept copy.
 */
#include "statsboard/log_table.h"

#include <gtest/gtest.h>

#include <string>

namespace statsboard {
namespace {

const std::string kRowStart = "<tr bgcolor=#FFFFFF>\r\n<td width=20% align=center><font size=-1>";
const std::string kTimeCell = "</td>\r\n<td width=20% align=center><font size=-1>";
const std::string kPageCell = "</td>\r\n<td width=35% align=left><font size=-1>&nbsp;";
const std::string kVisitorCell = "</td>\r\n<td width=25% align=left><font size=-1>&nbsp;";
const std::string kRowEnd = "</td></tr>\r\n";

// Joins the four cell texts between the fixed cell markup, in the order date, time, page, visitor.
std::string Row(const std::string& date, const std::string& time, const std::string& page,
                const std::string& visitor) {
  return kRowStart + date + kTimeCell + time + kPageCell + page + kVisitorCell + visitor + kRowEnd;
}

const std::string kHome = "<a href=/index.htm>/index.htm</a>";
const std::string kVisitorLink = "<a href=/cgi-bin/st%22a?reqtype=ipselect&ipaddr=";

// The row of each kind of line, written twice so that a kept page cell is
// shown as the one made: usual lines, and lines whose stamp, page or
// visitor address needs escapes or is missing.
TEST(LogTable, RowsOfEveryKindOfLine) {
  const LineList page_refs = {"home=/index.htm", "odd=/a b<c>.htm"};
  struct Case {
    const char* line;
    std::string row;
  };
  // The stamp's first eight characters give "yyyy/mm/dd" and the next six give "hh:mm:ss",
  // whatever they are, so "2024<3011430x5" yields "2024/&lt;3/01" and "14:30:x5", and "x" yields
  // "x//" and "::". A reference missing from the page list gives an empty page cell. A line
  // without ";" is taken as its visitor address. An empty address gives an empty cell, and a
  // script name's quote shows up as %22.
  const Case cases[] = {
      {"20240301143005 home;10.0.0.7;", Row("2024/03/01", "14:30:05", kHome, kVisitorLink + "10.0.0.7>10.0.0.7</a>")},
      {"20240301143005 home;10.0.0.7", Row("2024/03/01", "14:30:05", kHome, kVisitorLink + "10.0.0.7>10.0.0.7</a>")},
      {"20240301143005 gone;10.0.0.7;", Row("2024/03/01", "14:30:05", "", kVisitorLink + "10.0.0.7>10.0.0.7</a>")},
      {"20240301143005 odd;;", Row("2024/03/01", "14:30:05", "<a href=/a%20b%3Cc%3E.htm>/a b&lt;c&gt;.htm</a>", "")},
      {"20240301143005 10.0.0.9", Row("2024/03/01", "14:30:05", "", kVisitorLink + "10.0.0.9>10.0.0.9</a>")},
      {"20240301143005 home;a<b c;",
       Row("2024/03/01", "14:30:05", kHome, kVisitorLink + "a%3Cb%20c>a&lt;b c</a>")},
      {"2024<3011430x5 home;v;", Row("2024/&lt;3/01", "14:30:x5", kHome, kVisitorLink + "v>v</a>")},
      {"20240301", Row("2024/03/01", "::", "", "")},
      {"x", Row("x//", "::", "", "")},
  };
  for (const Case& c : cases) {
    platform::Output out;  // a capture sink
    LogTable table(out, "/cgi-bin/st\"a", page_refs);
    table.WriteRow(c.line);
    table.WriteRow(c.line);
    // An empty line writes no row, so the buffer holds exactly the two rows.
    table.WriteRow("");
    EXPECT_EQ(out.buffer, c.row + c.row) << c.line;
  }
}

TEST(LogTable, HeadAndEndAroundTheRows) {
  platform::Output out;
  LogTable table(out, "/s", {});
  table.WriteHead();
  table.WriteEnd();
  EXPECT_EQ(out.buffer.rfind("<table width=540 border=1 bgcolor=#FFFF00>\r\n", 0), 0u);
  EXPECT_NE(out.buffer.find("<td width=25% align=center><font size=-1>Visitor</td>\r\n</table>\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace statsboard
