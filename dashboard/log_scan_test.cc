#include "dashboard/log_scan.h"

#include <gtest/gtest.h>

#include "dashboard/test_log.h"
#include "dashboard/visit_line.h"
#include "platform/file_range.h"

namespace dashboard {
namespace {

// What the scan hands on, as "line@end" and "passed@end".
std::vector<std::string> Events(const std::string& path, long long begin, Day from) {
  std::vector<std::string> events;
  platform::LineStream log = platform::OpenLineStream(path);
  ForEachLineFromDay(
      log, begin, from,
      [&](std::string_view line, long long end) { events.push_back(std::string(line) + "@" + std::to_string(end)); },
      [&](long long end) { events.push_back("passed@" + std::to_string(end)); });
  return events;
}

// A log whose lines are out of order at both ends: a wanted day first, an
// old day after the wanted ones, lines of no day and a last line without
// its line end.
TEST(LogScanTest, PassesByOnlyLinesBeforeTheDay) {
  TempDir dir;
  const std::string path = dir.path + "/counter.log";
  const std::string text =
      "20261210120000 late;a;\n"    // ends at 23
      "20261101120000 old;a;\r\n"   // 46
      "short\r"                     // 52
      "20261102120000 old;b;\n"     // 74
      "2026121\n"                   // 82: seven digits, no key
      "20261209235959 ok;c;\r\n"    // 104
      "x0261101 no day;\n"          // 121
      "20261101000000 old;d;\n"     // 143
      "20261210000000 end;e;";      // 164, no line end
  WriteFile(path, text);
  const Day from = *ParseIsoDate("2026-12-09");
  const std::vector<std::string> expected = {
      "20261210120000 late;a;@23", "passed@82", "20261209235959 ok;c;@104", "x0261101 no day;@121",
      "passed@143", "20261210000000 end;e;@164"};
  EXPECT_EQ(Events(path, 0, from), expected);
  // From an offset inside the log the same lines and ends follow.
  EXPECT_EQ(Events(path, 23, from), std::vector<std::string>(expected.begin() + 1, expected.end()));
  EXPECT_EQ(Events(path, 0, *ParseIsoDate("2026-12-11")),
            (std::vector<std::string>{"passed@104", "x0261101 no day;@121", "passed@164"}));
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
    ForEachLineFromDay(
        log, 0, from,
        [&](std::string_view line, long long) {
          if (std::optional<VisitLine> visit = ParseVisitLine(line); visit && visit->day >= from)
            handed.push_back(std::string(line));
        },
        [](long long) {});
    EXPECT_EQ(handed, wanted) << IsoDate(from);
  }
}

}  // namespace
}  // namespace dashboard
