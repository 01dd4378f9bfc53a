#include "statsboard/log_filters.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace statsboard {
namespace {

TEST(DateRangeFilter, BothBoundsInclusiveStartOnTheWholeLineEndOnTheDay) {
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
    EXPECT_EQ(DateRange(c.start, c.end).Holds(c.line), c.kept) << c.line << " " << c.start << " " << c.end;
}

TEST(DaySelection, EntriesOfTheSelectedDayOnly) {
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
      {"2002031", "20020315", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DaySelection(c.day).Entry(c.line), c.entry) << c.line << " " << c.day;
}

// Lines and bounds near each other in every byte, bytes above 0x7F
// included: the filters give what the ordinal comparisons of texts give,
// whether the bounds have eight bytes or not.
TEST(LogFilters, SameAsTheComparisonsOfTexts) {
  std::mt19937 random(15);
  auto text = [&random](size_t longest) {
    std::string t(std::uniform_int_distribution<size_t>(0, longest)(random), ' ');
    for (char& c : t) c = "0129\x80\xff"[std::uniform_int_distribution<int>(0, 5)(random)];
    return t;
  };
  auto day_key = [](const std::string& line) { return line.substr(0, 8); };
  auto day_entry = [](const std::string& line) {
    return line.size() <= 16 ? std::string() : line.substr(15, line.size() - 16);
  };
  for (int round = 0; round < 20000; ++round) {
    const std::string start = text(10), end = round % 2 ? text(10) : start;
    // Often a line that begins with a bound, as the lines of a range do.
    const std::string line = round % 3 ? text(20) : (round % 2 ? end : start) + text(12);
    ASSERT_EQ(DateRange(start, end).Holds(line), line >= start && day_key(line) <= end)
        << line << " " << start << " " << end;
    const std::string entry = line < start || day_key(line) > start ? "" : day_entry(line);
    ASSERT_EQ(DaySelection(start).Entry(line), entry) << line << " " << start;
  }
}

}  // namespace
}  // namespace statsboard
