#include "statsboard/hourly_stats.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <ostream>
#include <random>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "platform/collation.h"
#include "platform/text.h"
#include "tests/support/report_fixture.h"

namespace statsboard {
namespace {

TEST(FormatHourCell, DashForZeroOtherwiseBold) {
  EXPECT_EQ(FormatHourCell(0), "-");
  EXPECT_EQ(FormatHourCell(1), "<b>1</b>");
  EXPECT_EQ(FormatHourCell(-3), "<b>-3</b>");
  EXPECT_EQ(FormatHourCell(4294967296), "<b>4294967296</b>");
}

using Counts = std::map<int, std::pair<int, int>>;  // hour -> (yesterday, today), not both 0

// What the table shows: its two days, the counts of each hour row that are
// not both zero, how many hour rows it has, and the two totals.
struct Shown {
  std::string yesterday, today;
  Counts counts;
  int rows = 0;
  std::pair<int, int> totals;
  bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& shown) {
  out << shown.yesterday << "/" << shown.today << " rows " << shown.rows << " totals " << shown.totals.first
      << "/" << shown.totals.second << ":";
  for (const auto& [hour, counts] : shown.counts) out << " " << hour << "=" << counts.first << "/" << counts.second;
  return out;
}

// A count cell's number: "-" is 0.
int Cell(const std::string& text) {
  if (text == "-") return 0;
  return std::stoi(text.substr(3, text.size() - 7));  // <b>N</b>
}

// Reads the table's values from the page.
Shown Read(const std::string& page) {
  static const std::regex days("Yesterday<br>([^<]*)</td>\r\n.*Today<br>([^<]*)</td>");
  static const std::regex row("<font size=-1>([0-9]+):00 - [0-9]+:00 &nbsp;&nbsp;</td>\r\n"
                              "[^\r]*<font size=-1>([^&]*)&nbsp;&nbsp;</td>\r\n"
                              "[^\r]*<font size=-1>([^&]*)&nbsp;&nbsp;</td></tr>");
  static const std::regex totals("<b>Total</b>&nbsp;&nbsp;</td>\r\n"
                                 "[^\r]*<font size=-1>([^&]*)&nbsp;&nbsp;</td>\r\n"
                                 "[^\r]*<font size=-1>([^&]*)&nbsp;&nbsp;</td></tr>");
  Shown shown;
  std::smatch m;
  if (std::regex_search(page, m, days)) shown.yesterday = m[1], shown.today = m[2];
  for (std::sregex_iterator it(page.begin(), page.end(), row), end; it != end; ++it) {
    ++shown.rows;
    const std::pair<int, int> counts{Cell((*it)[2]), Cell((*it)[3])};
    if (counts != std::pair<int, int>{0, 0}) shown.counts[std::stoi((*it)[1])] = counts;
  }
  if (std::regex_search(page, m, totals)) shown.totals = {Cell(m[1]), Cell(m[2])};
  return shown;
}

// The table of 2024-02-29 and 2024-03-01 with the given counts.
Shown Expected(const Counts& counts) {
  Shown shown{"20240229", "20240301", counts, 24, {0, 0}};
  for (const auto& [hour, pair] : counts) {
    shown.totals.first += pair.first;
    shown.totals.second += pair.second;
  }
  return shown;
}

struct HourlyStats : ReportTest {
  Shown Show(const std::string& log) {
    Put("counter.log", log);
    platform::LineStream stream = platform::OpenLineStream(config.log_file_path);
    ShowHourlyStats(out, config.now, stream);
    return Read(Page());
  }
};

TEST_F(HourlyStats, NoVisitsOfEitherDayGiveDashesEverywhere) {
  EXPECT_EQ(Show(""), Expected({}));
  out.buffer.clear();
  EXPECT_EQ(Show("20240228235959 home;1;\r\n20240302000000 home;2;\r\n\r\n2024\r\n"), Expected({}));
}

// On the first day of a month yesterday is the last day of the month before.
TEST_F(HourlyStats, CountsDistinctLinesOfYesterdayAndTodayByHour) {
  const std::string log =
      "20240229000001 home;10.0.0.1;\r\n"   // yesterday, hour 0
      "20240301143005 home;10.0.0.7;\n"     // today 14
      "20240301143005 HOME;10.0.0.7;\r"     // equal ignoring case: held once
      "20240229233000 news;10.0.0.2;\r\n"   // yesterday 23
      "20240228120000 home;10.0.0.3;\r\n"   // the day before yesterday
      "20240302120000 home;10.0.0.3;\r\n"   // tomorrow
      "20240301143005 home;10.0.0.7;\r\n"   // the same line again, far from the first
      "20240301140000 home;10.0.0.8;\r\n"   // today 14
      "20240301090000 home;10.0.0.9;\r\n";  // today 9
  EXPECT_EQ(Show(log), Expected({{0, {1, 0}}, {9, {0, 1}}, {14, {0, 2}}, {23, {1, 0}}}));
}

// A line of either day whose hour is no whole number from 0 to 23 shows
// nowhere, and neither it nor any later line ends the run.
TEST_F(HourlyStats, HoursThatAreNoDayHourCountNowhere) {
  const std::string log =
      "20240301240000 home;a;\r\n"
      "20240301xx0000 home;b;\r\n"
      "20240301990000 home;c;\r\n"
      "20240301-10000 home;d;\r\n"
      "20240229\r\n"
      "202403011\r\n"               // hour 1, from the one digit there
      "20240301 50000 home;e;\r\n"  // leading blank: hour 5
      "20240301070000 home;f;\r\n";
  EXPECT_EQ(Show(log), Expected({{1, {0, 1}}, {5, {0, 1}}, {7, {0, 1}}}));
}

// The list that holds the log keeps the first of lines that collate equal,
// so a line of another day by its first bytes that collates equal to a
// later line of today takes that line's place, and neither counts.
TEST_F(HourlyStats, AnOtherDaysLineThatCollatesEqualHidesALaterLineOfTheDay) {
  const std::string log =
      "\x01" "20240301140000 home;a;\r\n"  // the control character weighs nothing
      "20240301140000 home;a;\r\n"
      "\xB2" "0240301150000 home;b;\r\n"   // superscript two: 2 up to case
      "20240301150000 HOME;b;\r\n"
      "20240301160000 home;c;\r\n"         // the day's line first: it counts
      "\x01" "20240301160000 home;c;\r\n"
      "\x01" "20240301170000 home;d;\r\n"  // equal to no line of the day
      "20240301170000 home;e;\r\n"
      "\xB2" "0240229230000 home;f;\r\n"   // the same for yesterday
      "20240229230000 home;f;\r\n";
  EXPECT_EQ(Show(log), Expected({{16, {0, 1}}, {17, {0, 1}}}));
}

// Where digits compare by value, a line of another day that starts with
// digits can still collate equal to a line of today.
TEST_F(HourlyStats, WhereDigitsCompareByValueALeadingZeroHidesTheDaysLine) {
  const char* saved = std::getenv("LC_ALL");
  const std::string restore = saved ? saved : "";
  setenv("LC_ALL", "und-u-kn", 1);
  const Shown shown = Show("020240301101500 a;1.2.3.4;\r\n20240301101500 a;1.2.3.4;\r\n"
                                "20240301111500 a;1.2.3.4;\r\n");
  if (saved) setenv("LC_ALL", restore.c_str(), 1); else unsetenv("LC_ALL");
  EXPECT_EQ(shown, Expected({{11, {0, 1}}}));
}

// The table as the plain algorithm gives it: every log line added in turn
// to a list that drops a line the collator calls equal to one it holds,
// whatever its day, then the held lines of the two days counted by hour.
Counts NaiveCounts(const std::vector<std::string>& log) {
  std::vector<std::string> held = log;
  platform::SortUnique(held);
  Counts counts;
  for (const std::string& line : held) {
    std::string day = line.substr(0, 8);
    if (day != "20240229" && day != "20240301") continue;
    auto hour = platform::StrToInt(line.size() > 8 ? line.substr(8, 2) : "");
    if (!hour || *hour < 0 || *hour > 23) continue;
    (day == "20240229" ? counts[*hour].first : counts[*hour].second)++;
  }
  return counts;
}

// Small random logs of lines that collate equal in many ways: letter case,
// accents, ignorable control bytes (NUL included), a superscript two, a
// leading zero, short lines, and lines of the two days out of time order.
// Half of them are printable ASCII only, and some keep their stamps in
// order, so the bounded way has logs to count and logs to give up on.
std::vector<std::string> RandomLog(std::mt19937& random) {
  auto pick = [&random](const std::vector<std::string>& choices) {
    return choices[std::uniform_int_distribution<size_t>(0, choices.size() - 1)(random)];
  };
  auto chance = [&random](int percent) {
    return std::uniform_int_distribution<int>(0, 99)(random) < percent;
  };
  const bool printable = chance(50);
  std::vector<std::string> days = {"20240301", "20240229", "20240228", "20240302",
                                   "020240301", "2024030", ""};
  std::vector<std::string> pages = {"home", "HOME", "cafe", "ss", "i", "I", "a-b", "ab", ""};
  if (!printable) {
    days.insert(days.end(), {"\x01" "20240301", "\xB2" "0240301", std::string("2024\0" "0229", 8)});
    pages.insert(pages.end(), {"caf\xE9", "CAF\xC9", "\xDF"});
  }
  const std::vector<std::string> hours = {"14", "07", " 7", "+7", "24", "xx", "-1", "00", "23"};
  const std::vector<std::string> visitors = {"10.0.0.1;", "10.0.0.1", "10.0.0.15;", "", ";"};
  std::vector<std::string> log;
  const int lines = std::uniform_int_distribution<int>(0, 14)(random);
  for (int i = 0; i < lines; ++i) {
    std::string line;
    if (!log.empty() && chance(35)) {
      // A repeat, perhaps in other letters, with a leading zero more or less,
      // or with an ignorable byte.
      line = pick(log);
      if (chance(50))
        for (char& c : line)
          if (std::isalpha(static_cast<unsigned char>(c)) && c < 0x7F && chance(50)) c ^= 0x20;
      if (chance(15)) line = line.rfind('0', 0) == 0 ? line.substr(1) : "0" + line;
      if (!printable && chance(30))
        line.insert(std::uniform_int_distribution<size_t>(0, line.size())(random), 1, '\x01');
    } else {
      line = pick(days) + pick(hours) + pick({"0000", "3005", "30"}) + pick({" ", ";", "X"}) +
             pick(pages) + ";" + pick(visitors);
      if (chance(10)) line.resize(std::uniform_int_distribution<size_t>(0, line.size())(random));
    }
    log.push_back(line);
  }
  if (chance(40))
    std::stable_sort(log.begin(), log.end(), [](const std::string& a, const std::string& b) {
      return a.substr(0, 14) < b.substr(0, 14);
    });
  return log;
}

std::string LogText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The streamed count with its shortcuts gives the table of the plain
// algorithm, under the plain collation and under collations that call
// other texts equal.
TEST_F(HourlyStats, CountsAsAListOfEveryDistinctLineWould) {
  // Puts LC_ALL back however the test ends.
  struct SavedLocale {
    const char* saved = std::getenv("LC_ALL");
    std::string value = saved ? saved : "";
    ~SavedLocale() { saved ? setenv("LC_ALL", value.c_str(), 1) : unsetenv("LC_ALL"); }
  } saved_locale;
  std::mt19937 random(20240301);
  for (const char* locale : {"C", "tr_TR", "da_DK", "th_TH", "und-u-kn", "en-u-ka-shifted"}) {
    setenv("LC_ALL", locale, 1);
    for (int round = 0; round < 250; ++round) {
      const std::vector<std::string> log = RandomLog(random);
      out.buffer.clear();
      ASSERT_EQ(Show(LogText(log)), Expected(NaiveCounts(log)))
          << locale << " log:\n" << LogText(log);
    }
  }
}

// A long log whose head holds only lines of other days, with and without
// a line of today among them, counts as the plain count does.
TEST_F(HourlyStats, ALongLogWithALineOfTodayAtItsHeadCountsIt) {
  const std::string old_line = "20240101120000 home;10.0.0.1;\r\n";
  std::string head;
  while (head.size() < 17u * 1024 * 1024) head += old_line;
  const std::vector<std::string> tail = {"20240229070000 home;10.0.0.1;", "20240229070000 HOME;10.0.0.1;",
                                         "20240229233000 cafe;10.0.0.15;", "20240301140000 home;10.0.0.1;",
                                         "20240301140000 home;10.0.0.1;", "20240301000000 i;"};
  for (bool early : {false, true}) {
    std::vector<std::string> counted = tail;
    std::string text = head;
    if (early) {
      text.insert(old_line.size() * 1000, "20240301230000 early;1;\r\n");
      counted.push_back("20240301230000 early;1;");
    }
    out.buffer.clear();
    EXPECT_EQ(Show(text + LogText(tail)), Expected(NaiveCounts(counted))) << early;
  }
}

}  // namespace
}  // namespace statsboard
