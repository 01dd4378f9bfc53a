/*
 * Pins the counter-file split, the page-name lookup and the day-entry tally to worked inputs,
 * including the cases where a prefix, letter case, an extra "=" or a missing ";" changes the
 * answer.
 */
#include "statsboard/page_files.h"

#include <gtest/gtest.h>

namespace statsboard {
namespace {

TEST(CounterLine, ReferenceBeforeTheFirstEqualsAndTheStoredCount) {
  struct Case {
    const char* line;
    const char* page_ref;
    int32_t count;
  };
  // Only the first "=" splits, so "a=b=3" leaves "b=3", which is no number and counts 0. A leading
  // space or sign is accepted but a trailing space is not, and int32_t bounds the accepted values
  // at 2147483647 and -2147483648.
  const Case cases[] = {
      {"home=12", "home", 12},
      {"home=", "home", 0},
      {"home= 12", "home", 12},
      {"home=12 ", "home", 0},
      {"a=b=3", "a", 0},
      {"=7", "", 7},
      {"Home=-4", "Home", -4},
      {"x=+5", "x", 5},
      {"x=abc", "x", 0},
      {"x=0x10", "x", 0},
      {"x=$10", "x", 0},
      {"x=2147483647", "x", 2147483647},
      {"x=2147483648", "x", 0},
      {"x=-2147483648", "x", INT32_MIN},
  };
  for (const Case& c : cases) {
    auto split = SplitCounterLine(c.line);
    ASSERT_TRUE(split) << c.line;
    EXPECT_EQ(split->page_ref, c.page_ref) << c.line;
    EXPECT_EQ(StoredCount(split->count_text), c.count) << c.line;
  }
  EXPECT_FALSE(SplitCounterLine("home 12"));
  EXPECT_FALSE(SplitCounterLine(""));
}

TEST(LookupPageName, LeadingCharactersFirstMatchAsciiCaseIgnored) {
  // The list order matters: "page10" comes before "page1", so a search for "page1" stops at
  // "page10", whose first five characters match.
  const LineList refs = {"page10=/ten.htm", "page1=/one.htm", "home=/index.htm",
                         "noequals", "\xC4pfel=/a.htm", "two=/a=b.htm", "x="};
  struct Case {
    const char* wanted;
    const char* address;
  };
  const Case cases[] = {
      {"page1", "/ten.htm"},      // prefix of an earlier, longer reference
      {"page10", "/ten.htm"},
      {"HOME", "/index.htm"},
      {"home=", "/index.htm"},    // the "=" is among the compared characters
      {"hom", "/index.htm"},
      {"homes", ""},
      {"noequals", "noequals"},   // no "=": the whole line
      {"NOEQ", "noequals"},
      {"\xC4pfel", "/a.htm"},
      {"\xE4pfel", ""},           // only A to Z ignore case
      {"two", "/a=b.htm"},        // everything after the first "="
      {"x", ""},
      {"", "/ten.htm"},           // the empty reference matches the first line
      {"unknown", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LookupPageName(refs, c.wanted), c.address) << c.wanted;
  EXPECT_EQ(LookupPageName({}, "home"), "");
  EXPECT_EQ(LookupPageName({"", "a=/a"}, ""), "");
}

TEST(CountPageVisits, ExactKeyBeforeTheFirstSemicolon) {
  VisitCounts day;
  for (const char* entry : {"home;10.0.0.1", "Home;10.0.0.2", "home;10.0.0.3;x", "", "",
                            "nosemicolon", ";10.0.0.4", "home", "news;"})
    AddDayEntry(day, entry);
  struct Case {
    const char* page_ref;
    int64_t count;
  };
  const Case cases[] = {
      {"home", 2}, {"Home", 1}, {"HOME", 0}, {"news", 1},
      {"", 5},  // empty entries, entries without ";", and the empty key
      {"nosemicolon", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CountPageVisits(day, c.page_ref), c.count) << c.page_ref;
  EXPECT_EQ(DayEntryKey("a;b;c"), "a");
  EXPECT_EQ(DayEntryKey("abc"), "");
}

}  // namespace
}  // namespace statsboard
