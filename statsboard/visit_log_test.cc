/*
 * Checks the line views against a table of well-formed and malformed lines, and against every cut
 * of one good line, so that short input yields empty or absent fields instead of reading past its
 * end.
 */
#include "statsboard/visit_log.h"

#include <gtest/gtest.h>
#include <string>

namespace statsboard {
namespace {

// The expected views of one line; hour and page_ref are optional so that a failed conversion or a
// missing ";" can be expected as absent.
struct Views {
  const char* line;
  const char* day_key;
  std::optional<int> hour;
  std::optional<std::string_view> page_ref;
  const char* visitor;
  const char* day_entry;
};

TEST(VisitLogLine, ViewsOfWellFormedAndOddLines) {
  // The odd lines show the positional rules: a separator other than a blank, a 15-digit stamp
  // whose last digit becomes the separator, an hour of " 7" or "-1" taken by general conversion,
  // and a missing final ";" costing DayEntry a character.
  const Views cases[] = {
      {"20020315143005 home;10.0.0.7;", "20020315", 14, "home", "10.0.0.7", "home;10.0.0.7"},
      {"20020315143005 home;10.0.0.7", "20020315", 14, "home", "10.0.0.7", "home;10.0.0."},
      {"20020315073005;home;10.0.0.7;", "20020315", 7, "home", "10.0.0.7", "home;10.0.0.7"},
      {"200203150030059home;a;b;", "20020315", 0, "home", "a;b", "home;a;b"},
      {"20020315143005 10.0.0.7", "20020315", 14, std::nullopt, "10.0.0.7", "10.0.0."},
      {"20020315143005 10.0.0.7;", "20020315", 14, "10.0.0.7", "", "10.0.0.7"},  // first ";" ends a reference
      {"20020315143005 home;", "20020315", 14, "home", "", "home"},
      {"20020315143005 home;;", "20020315", 14, "home", "", "home;"},
      {"20020315143005 ;10.0.0.7;", "20020315", 14, "", "10.0.0.7", ";10.0.0.7"},
      {"20020315143005 x", "20020315", 14, std::nullopt, "x", ""},
      {"20020315143005 ", "20020315", 14, std::nullopt, "", ""},
      {"200203151", "20020315", 1, std::nullopt, "", ""},
      {"20020315", "20020315", std::nullopt, std::nullopt, "", ""},
      {"2002", "2002", std::nullopt, std::nullopt, "", ""},
      {"", "", std::nullopt, std::nullopt, "", ""},
      {"20020315xx3005 a;b;", "20020315", std::nullopt, "a", "b", "a;b"},
      {"20020315 73005 a;b;", "20020315", 7, "a", "b", "a;b"},
      {"20020315-13005 a;b;", "20020315", -1, "a", "b", "a;b"},
      {"20020315993005 a;b;", "20020315", 99, "a", "b", "a;b"},
  };
  for (const Views& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(DayKey(c.line), c.day_key);
    EXPECT_EQ(Hour(c.line), c.hour);
    EXPECT_EQ(PageReference(c.line), c.page_ref);
    EXPECT_EQ(VisitorAddress(c.line), c.visitor);
    EXPECT_EQ(DayEntry(c.line), c.day_entry);
  }
}

// Every cut of a line gives views made of the characters that are there.
TEST(VisitLogLine, EveryTruncationStaysWithinTheLine) {
  // The line is 29 characters long, so the cuts fall inside the stamp, at the separator, inside
  // the reference and inside the address.
  const std::string line = "20020315143005 home;10.0.0.7;";
  for (size_t length = 0; length <= line.size(); ++length) {
    std::string_view cut = std::string_view(line).substr(0, length);
    SCOPED_TRACE(length);
    EXPECT_EQ(DayKey(cut), cut.substr(0, 8));
    // Position 5 counted from 1 is index 4; below length 5 the start lies past the end and the
    // view is empty.
    EXPECT_EQ(Characters(cut, 5, 2), length >= 5 ? cut.substr(4, 2) : "");
    EXPECT_EQ(Remainder(cut), length > 15 ? cut.substr(15) : "");
    EXPECT_LE(VisitorAddress(cut).size(), Remainder(cut).size());
    // The entry needs a character after the separator besides the dropped last one, hence length
    // above 16; at 17 it is one character long.
    EXPECT_EQ(DayEntry(cut), length > 16 ? cut.substr(15, length - 16) : "");
  }
}

}  // namespace
}  // namespace statsboard
