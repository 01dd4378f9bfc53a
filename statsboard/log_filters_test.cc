#include "statsboard/log_filters.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace statsboard {
namespace {

TEST(InDateRange, BothBoundsInclusiveStartOnTheWholeLineEndOnTheDay) {
  struct Case {
    const char* line;
    const char* start;
    const char* end;
    bool kept;
  };
  const Case cases[] = {
      {"20020315000000 a;b;", "20020315", "20020315", true},
      {"20020315235959 a;b;", "20020315", "20020315", true},
      {"20020314235959 a;b;", "20020315", "20020320", false},
      {"20020321000000 a;b;", "20020315", "20020320", false},
      {"20020320235959 a;b;", "20020315", "20020320", true},
      {"20020315120000 a;b;", "2002031513", "20020320", false},  // start with an hour
      {"20020315130000 a;b;", "2002031513", "20020320", true},
      {"20020316000000 a;b;", "20020320", "20020315", false},    // start after end
      {"20020316000000 a;b;", "", "20020320", true},
      {"20020316000000 a;b;", "20020301", "", false},            // empty end drops all
      {"2002", "2002", "20020320", true},
      {"\xff", "20020301", "\xfe", false},                       // bytes compare unsigned
      {"\x80", "20020301", "\xfe", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InDateRange(c.line, c.start, c.end), c.kept) << c.line << " " << c.start << " " << c.end;
}

TEST(TracksVisitor, CaseSensitiveSubstringOfTheWholeLine) {
  const char* line = "20020315143005 Home;10.0.0.15;";
  EXPECT_TRUE(TracksVisitor(line, ("10.0.0.1")));
  EXPECT_TRUE(TracksVisitor(line, ("10.0.0.15")));
  EXPECT_TRUE(TracksVisitor(line, ("1430")));  // digits of the time stamp
  EXPECT_TRUE(TracksVisitor(line, ("Home;")));
  EXPECT_FALSE(TracksVisitor(line, ("home")));
  EXPECT_FALSE(TracksVisitor(line, ("10.0.0.2")));
  EXPECT_FALSE(TracksVisitor(line, ("")));
}

// The search that tests many places at once finds exactly what a plain
// substring search finds: at every place of a line longer than one step,
// where the address repeats its own characters, or is the whole line.
TEST(TracksVisitor, SameAsPlainSearch) {
  std::vector<std::string> lines = {"", "a", "aaab", "abab;abac", "10.0.0.110.0.0.1",
                                    "x\xff\x80y;\xff\x80"};
  const std::string log_line = "20020315143005 index;192.168.100.200;";
  for (size_t cut = 0; cut <= log_line.size(); ++cut) lines.push_back(log_line.substr(cut));
  lines.push_back(std::string(40, 'a') + "b" + std::string(40, 'a'));
  const std::vector<std::string> addresses = {
      "a", "aab", "ab", "abac", "baba", "10.0.0.1", "0.1", "aaab", "aaaab", "\xff\x80", "\x80y", "y;\xff",
      ".", ";", "2", "200;", "192.168.100.200", "index;192", "20020315143005", log_line,
      log_line + "x", std::string(20, 'a') + "b", "b" + std::string(39, 'a')};
  for (const std::string& line : lines)
    for (const std::string& address : addresses)
      EXPECT_EQ(TracksVisitor(line, address), line.find(address) != std::string::npos)
          << line << " / " << address;
}

TEST(SelectDayEntry, EntriesOfTheSelectedDayOnly) {
  struct Case {
    const char* line;
    const char* day;
    const char* entry;
  };
  const Case cases[] = {
      {"20020315143005 home;10.0.0.7;", "20020315", "home;10.0.0.7"},
      {"20020315143005 home;10.0.0.7", "20020315", "home;10.0.0."},
      {"20020314143005 home;10.0.0.7;", "20020315", ""},
      {"20020316000000 home;10.0.0.7;", "20020315", ""},
      {"20020315143005 home;10.0.0.7;", "2002031515", ""},  // day and hour: from then on
      {"20020315153005 home;10.0.0.7;", "2002031515", "home;10.0.0.7"},
      {"20020315143005 home;10.0.0.7;", "2002", ""},        // shorter: nothing of a sound log
      {"", "20020315", ""},
      {"20020315", "20020315", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SelectDayEntry(c.line, c.day), c.entry) << c.line << " " << c.day;
}

}  // namespace
}  // namespace statsboard
