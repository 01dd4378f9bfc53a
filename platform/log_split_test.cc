// Reading a log in two parts: where the halving puts the split, and the
// check of the lines before it.

#include "platform/log_split.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using testsupport::TempDir;
using testsupport::WriteFile;

uint64_t Key(const char* eight) { return OrderedEightBytes(eight); }

// Passes lines that start with a key below "20240301".
bool Before(uint64_t first) { return OrderedEightBytes(reinterpret_cast<const char*>(&first)) < Key("20240301"); }

// Days from 2024-01-01 to 2024-03-02 with ever longer runs of lines, mixed
// line ends, enough to be worth splitting.
std::string OrderedLog() {
  std::string text;
  const char* ends[] = {"\n", "\r\n", "\r"};
  for (int month = 1; month <= 3; ++month)
    for (int day = 1; day <= (month == 3 ? 2 : 29); ++day) {
      char stamp[16];
      std::snprintf(stamp, sizeof stamp, "2024%02d%02d", month, day);
      for (int i = 0; i < 6000 * month; ++i) text += std::string(stamp) + "120000 home;10.0.0.1;" + ends[i % 3];
    }
  return text;
}

TEST(LogSplit, SplitsAnOrderedLogJustBeforeItsFirstWantedLine) {
  TempDir dir;
  const std::string text = OrderedLog();
  ASSERT_GT(text.size(), 16u * 1024 * 1024);
  WriteFile(dir.File("log"), text);
  LineStream log = OpenLineStream(dir.File("log"));
  const long long split = SplitBefore(log, Key("20240301"));
  if (split == 0) GTEST_SKIP() << "one processor: nothing is split";
  const size_t first_wanted = text.find("20240301");
  ASSERT_LE(static_cast<size_t>(split), first_wanted);
  EXPECT_GT(static_cast<size_t>(split), first_wanted - 70 * 1024);
  EXPECT_TRUE(text[split - 1] == '\n' || (text[split - 1] == '\r' && text[split] != '\n'));
  EXPECT_TRUE(EveryLinePasses(log, split, Before));
  EXPECT_FALSE(EveryLinePasses(log, static_cast<long long>(first_wanted) + 100, Before));
}

TEST(LogSplit, ASmallLogIsNotSplit) {
  TempDir dir;
  WriteFile(dir.File("log"), "20240101120000 home;1;\n20240301120000 home;1;\n");
  LineStream log = OpenLineStream(dir.File("log"));
  EXPECT_EQ(SplitBefore(log, Key("20240301")), 0);
}

// Every line before the end is looked at, whatever block or line end it
// has; a line that is not passed fails the check, a short one as the walk
// judges it (on its first eight bytes as they lie, its line end included).
TEST(LogSplit, TheCheckFailsOnAnyLineThatIsNotPassed) {
  TempDir dir;
  const std::string line = "20240101120000 home;10.0.0.1;";
  std::string good;
  for (int i = 0; i < 30000; ++i) good += line + (i % 2 ? "\r\n" : "\r");
  for (const std::string& odd : {std::string("20240301120000 home;1;"), std::string("3")}) {
    for (size_t at : {size_t{0}, good.size() / 2, good.size()}) {
      std::string text = good;
      const size_t start = text.find('2', at);  // a line start at or after at
      text.insert(start == std::string::npos ? text.size() : start, odd + "\n");
      WriteFile(dir.File("log"), text + line + "\n");
      LineStream log = OpenLineStream(dir.File("log"));
      EXPECT_FALSE(EveryLinePasses(log, log.size, Before)) << odd << " at " << at;
    }
  }
  WriteFile(dir.File("log"), good + "20240301120000 home;1;\n");
  LineStream log = OpenLineStream(dir.File("log"));
  EXPECT_TRUE(EveryLinePasses(log, static_cast<long long>(good.size()), Before));
}

}  // namespace
}  // namespace platform
