/*
 * Tests ParseVisitLine on log lines made of a 14-digit time stamp, then one separator, then a
 * reference and an address split at the first ";". One trailing ";" is dropped. A line without ";"
 * is all address. Lines whose stamp is short, out of range, not all digits or not at the start
 * give no visit.
 */
#include "dashboard/visit_line.h"

#include <gtest/gtest.h>

namespace dashboard {
namespace {

TEST(VisitLineTest, TakesALineApart) {
  struct Case {
    const char* line;
    const char* ref;
    const char* address;
  } cases[] = {
      {"20020315143005 home;10.0.0.7;", "home", "10.0.0.7"},
      {"20020315143005 home;10.0.0.7", "home", "10.0.0.7"},
      {"20020315143005;home;10.0.0.7;", "home", "10.0.0.7"},  // any separator
      {"20020315143005 home;a;b;", "home", "a;b"},
      {"20020315143005 home;", "home", ""},
      {"20020315143005 10.0.0.7", "", "10.0.0.7"},  // no reference
      {"20020315143005 ", "", ""},
      {"20020315143005", "", ""},
      {"20020315143005 ;;", "", ""},
  };
  for (const Case& c : cases) {
    std::optional<VisitLine> visit = ParseVisitLine(c.line);
    ASSERT_TRUE(visit) << c.line;
    EXPECT_EQ(visit->ref, c.ref) << c.line;
    EXPECT_EQ(visit->address, c.address) << c.line;
    // "20020315143005" gives day 2002-03-15 from its first eight digits, hour 14 from the next
    // two, and time "143005" from the last six.
    EXPECT_EQ(visit->day, *ParseIsoDate("2002-03-15"));
    EXPECT_EQ(visit->hour, 14);
    EXPECT_EQ(visit->time, "143005");
  }
}

TEST(VisitLineTest, LinesWithoutAValidTimeStampAreNoVisit) {
  for (const char* line : {"", "2002031514300", "20020315243005 home;a;", "20020230143005 home;a;",
                           "2002031514300x home;a;", "x0020315143005 home;a;", " 20020315143005 home;a;"})
    EXPECT_FALSE(ParseVisitLine(line)) << line;
}

}  // namespace
}  // namespace dashboard
