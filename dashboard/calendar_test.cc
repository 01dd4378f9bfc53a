/*
 * Tests calendar.cc's day arithmetic against itself over four centuries, its rejection of
 * malformed or impossible dates, and its weekday names on both sides of day 0.
 */
#include "dashboard/calendar.h"

#include <gtest/gtest.h>

namespace dashboard {
namespace {

TEST(CalendarTest, DayNumbersRoundTripOverFourCenturies) {
  Day start = *DayFromCivil(1900, 1, 1), end = *DayFromCivil(2300, 12, 31);
  // Every day from 1900 to 2300 must survive both the civil conversion and the ISO text, which
  // covers century years that are leap and ones that are not.
  for (Day day = start; day <= end; ++day) {
    CivilDate date = CivilFromDay(day);
    ASSERT_EQ(DayFromCivil(date.year, date.month, date.day_of_month), day);
    ASSERT_EQ(ParseIsoDate(IsoDate(day)), day);
  }
  EXPECT_EQ(DayFromCivil(1970, 1, 1), 0);
  EXPECT_EQ(end - start + 1, 401 * 365 + 97);  // leap years 1904..2296 without 2100, 2200, 2300 and with 2000
}

TEST(CalendarTest, RejectsWhatIsNotARealDate) {
  for (const char* text : {"2026-02-29", "2024-13-01", "2024-00-10", "2024-04-31", "2024-4-30",
                           "20240430", "2024-04-30 ", "2024/04/30", "0000-12-31", "+024-01-01", ""})
    EXPECT_FALSE(ParseIsoDate(text)) << text;
  EXPECT_TRUE(ParseIsoDate("2024-02-29"));
  EXPECT_TRUE(ParseIsoDate("2000-02-29"));
  EXPECT_FALSE(ParseIsoDate("1900-02-29"));
  EXPECT_EQ(ParseDateKey("20240229143000 x"), ParseIsoDate("2024-02-29"));
  EXPECT_FALSE(ParseDateKey("2024022"));
  EXPECT_FALSE(ParseDateKey("2024-2-29"));
}

TEST(CalendarTest, WeekdaysAndWords) {
  EXPECT_EQ(DateInWords(*ParseIsoDate("2026-12-11")), "Friday 11 December 2026");
  // Day -3 lies before day 0 and so exercises Weekday's negative branch: (-3 + 3) % 7 = 0, which
  // is Monday.
  EXPECT_EQ(DateInWords(*ParseIsoDate("1969-12-29")), "Monday 29 December 1969");
  EXPECT_EQ(DateInWords(*ParseIsoDate("2024-02-29")), "Thursday 29 February 2024");
  EXPECT_EQ(Weekday(*ParseIsoDate("2026-12-13")), 6);  // a Sunday
}

}  // namespace
}  // namespace dashboard
