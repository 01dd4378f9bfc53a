#include "dashboard/log_scan.h"

#include <gtest/gtest.h>

#include "dashboard/test_log.h"
#include "dashboard/visit_line.h"
#include "platform/file_range.h"

namespace dashboard {
namespace {

// What the scan hands on, as "line@start".
std::vector<std::string> Events(const std::string& path, Day from) {
  std::vector<std::string> events;
  platform::LineStream log = platform::OpenLineStream(path);
  ForEachLineFromDay(log, from, [&](std::string_view line, long long start) {
    events.push_back(std::string(line) + "@" + std::to_string(start));
  });
  return events;
}

// A log whose lines are out of order at both ends: a wanted day first, an
// old day after the wanted ones, lines of no day and a last line without
// its line end.
TEST(LogScanTest, PassesByOnlyLinesBeforeTheDay) {
  TempDir dir;
  const std::string path = dir.path + "/counter.log";
  const std::string text =
      "20261210120000 late;a;\n"    // starts at 0
      "20261101120000 old;a;\r\n"   // 23
      "short\r"                     // 46
      "20261102120000 old;b;\n"     // 52
      "2026121\n"                   // 74: seven digits, no key
      "20261209235959 ok;c;\r\n"    // 82
      "x0261101 no day;\n"          // 104
      "20261101000000 old;d;\n"     // 121
      "20261210000000 end;e;";      // 143, no line end
  WriteFile(path, text);
  EXPECT_EQ(Events(path, *ParseIsoDate("2026-12-09")),
            (std::vector<std::string>{"20261210120000 late;a;@0", "20261209235959 ok;c;@82", "x0261101 no day;@104",
                                      "20261210000000 end;e;@143"}));
  EXPECT_EQ(Events(path, *ParseIsoDate("2026-12-11")), (std::vector<std::string>{"x0261101 no day;@104"}));
}

// On random logs long enough to be halved, with lines of older days
// written late (a clock set back by up to kOrderSlackDays), every visit of
// a day from the first wanted on is handed on, whatever else is passed by,
// at every first day.
TEST(LogScanTest, HandsOnEveryWantedVisit) {
  std::mt19937 random(5);
  TempDir dir;
  const std::string path = dir.path + "/counter.log";
  const Day today = *ParseIsoDate("2026-12-13");
  std::vector<std::string> lines = RandomLogLines(random, {today - 40, today}, 6000);
  // Each run of late lines is of the week before the lines around it.
  for (auto [at, last] : {std::pair{5990, today - 1}, {3000, today - 21}, {1000, today - 34}}) {
    std::vector<std::string> late = RandomLogLines(random, {last - 6, last}, 50);
    lines.insert(lines.begin() + at, late.begin(), late.end());
  }
  WriteFile(path, JoinLines(random, lines));
  for (Day from : {today - 50, today - 20, today, today + 1}) {
    std::vector<std::string> wanted, handed;
    for (const std::string& line : lines)
      if (std::optional<VisitLine> visit = ParseVisitLine(line); visit && visit->day >= from) wanted.push_back(line);
    platform::LineStream log = platform::OpenLineStream(path);
    ForEachLineFromDay(log, from, [&](std::string_view line, long long) {
      if (std::optional<VisitLine> visit = ParseVisitLine(line); visit && visit->day >= from)
        handed.push_back(std::string(line));
    });
    EXPECT_EQ(handed, wanted) << IsoDate(from);
  }
}

// A long log is read from where its wanted days begin, found by halving:
// a line set back by the clock up to kOrderSlackDays before the first
// wanted day is still handed on, one set back further is not.
TEST(LogScanTest, ALongLogIsReadFromWhereItsDaysBegin) {
  TempDir dir;
  const std::string path = dir.path + "/counter.log";
  const Day first = *ParseIsoDate("2026-01-01"), from = first + 200;
  std::string text;
  for (Day day = first; day <= first + 300; ++day) {
    const std::string key = IsoDate(day).substr(0, 4) + IsoDate(day).substr(5, 2) + IsoDate(day).substr(8, 2);
    for (int i = 0; i < 100; ++i) text += key + "120000 page;10.0.0." + std::to_string(i) + ";\n";
    // A visit of a wanted day written a few days early, and one written
    // long before.
    if (day == from - kOrderSlackDays) text += IsoDate(from).substr(0, 4) + "0720" + "000000 early;a;\n";
    if (day == from - 60) text += IsoDate(from).substr(0, 4) + "0720" + "000000 too early;a;\n";
  }
  ASSERT_EQ(IsoDate(from), "2026-07-20");
  WriteFile(path, text);
  std::vector<std::string> handed;
  int64_t lines = 0;
  platform::LineStream log = platform::OpenLineStream(path);
  ForEachLineFromDay(log, from, [&](std::string_view line, long long) {
    ++lines;
    if (line.find("early") != std::string_view::npos) handed.push_back(std::string(line.substr(15)));
  });
  EXPECT_EQ(handed, std::vector<std::string>{"early;a;"});
  EXPECT_EQ(lines, 101 * 100 + 1);
}

}  // namespace
}  // namespace dashboard
