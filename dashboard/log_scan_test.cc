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

// On random logs, every visit of a day from the first wanted on is handed
// on, whatever else is passed by, at every first day.
TEST(LogScanTest, HandsOnEveryWantedVisit) {
  std::mt19937 random(5);
  TempDir dir;
  const std::string path = dir.path + "/counter.log";
  const Day today = *ParseIsoDate("2026-12-13");
  std::vector<std::string> lines = RandomLogLines(random, {today - 40, today}, 3000);
  std::vector<std::string> late = RandomLogLines(random, {today - 40, today}, 50);
  lines.insert(lines.begin(), late.begin(), late.end());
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

}  // namespace
}  // namespace dashboard
