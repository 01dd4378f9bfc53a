#include "dashboard/period.h"

#include <gtest/gtest.h>

namespace dashboard {
namespace {

const Day kToday = *ParseIsoDate("2026-12-11");

TEST(PeriodTest, ReadsFromAndTo) {
  struct Case {
    const char* from;
    const char* to;
    const char* want_from;
    const char* want_to;
  } cases[] = {
      {"", "", "2026-11-12", "2026-12-11"},  // the last 30 days
      {"2026-12-01", "2026-12-05", "2026-12-01", "2026-12-05"},
      {"2026-12-05", "2026-12-05", "2026-12-05", "2026-12-05"},
      {"2026-12-01", "", "2026-12-01", "2026-12-11"},
      {"", "2026-03-01", "2026-01-31", "2026-03-01"},
      {"2025-01-01", "2027-01-01", "2025-01-01", "2027-01-01"},
      {"0001-01-03", "0001-01-04", "0001-01-03", "0001-01-04"},
      {"1926-12-12", "2026-12-11", "1926-12-12", "2026-12-11"},
      {"0001-02-01", "0001-02-28", "0001-02-01", "0001-02-28"},  // the month before is January of year 1
  };
  for (const Case& c : cases) {
    Period period;
    std::string error;
    ASSERT_TRUE(ParsePeriod(c.from, c.to, kToday, &period, &error)) << c.from << " " << c.to << error;
    EXPECT_EQ(period.from, c.want_from);
    EXPECT_EQ(period.to, c.want_to);
  }
}

TEST(PeriodTest, BadOrReversedDatesGiveAMessage) {
  struct Case {
    const char* from;
    const char* to;
    const char* message;
  } cases[] = {
      // Written right, but no day of the calendar.
      {"2027-02-29", "", "The start date \"2027-02-29\" is not a day of the calendar."},
      {"2026-02-30", "", "The start date \"2026-02-30\" is not a day of the calendar."},
      {"1900-02-29", "1900-03-01", "The start date \"1900-02-29\" is not a day of the calendar."},
      {"", "2026-04-31", "The end date \"2026-04-31\" is not a day of the calendar."},
      {"2026-13-01", "", "The start date \"2026-13-01\" is not a day of the calendar."},
      {"2026-00-10", "", "The start date \"2026-00-10\" is not a day of the calendar."},
      {"", "2026-12-00", "The end date \"2026-12-00\" is not a day of the calendar."},
      {"0000-12-31", "", "The start date \"0000-12-31\" is not a day of the calendar."},
      // Not written as yyyy-mm-dd.
      {"", "11/12/2026", "The end date \"11/12/2026\" is not a date written as yyyy-mm-dd."},
      {"2026-2-28", "", "The start date \"2026-2-28\" is not a date written as yyyy-mm-dd."},
      {"2026-02-28 ", "", "The start date \"2026-02-28 \" is not a date written as yyyy-mm-dd."},
      {"+026-02-28", "", "The start date \"+026-02-28\" is not a date written as yyyy-mm-dd."},
      {"2026-02-2x", "", "The start date \"2026-02-2x\" is not a date written as yyyy-mm-dd."},
      {"2026/02/28", "", "The start date \"2026/02/28\" is not a date written as yyyy-mm-dd."},
      {"2026-12-05", "2026-12-01",
       "The period ends on Tuesday 1 December 2026, before it begins on Saturday 5 December 2026."},
      {"2026-12-20", "", "The period ends on Friday 11 December 2026, before it begins on Sunday 20 December 2026."},
      {"1000-01-01", "9999-12-31", "A period can be at most a hundred years long."},
      {"0001-01-01", "0001-01-02",
       "The period must begin later, so that the period before it begins in year 1 or after."},
      {"0001-01-01", "0001-01-31",
       "The period must begin later, so that the period before it begins in year 1 or after."},
  };
  for (const Case& c : cases) {
    Period period{"unchanged", "unchanged"};
    std::string error;
    EXPECT_FALSE(ParsePeriod(c.from, c.to, kToday, &period, &error));
    EXPECT_EQ(error, c.message);
    EXPECT_EQ(period.from, "unchanged");
  }
}

// A period's kind is read from its dates alone; it decides the periods just
// before and after it.
TEST(PeriodTest, PreviousAndNextByKind) {
  struct Case {
    const char* from;
    const char* to;
    PeriodKind kind;
    const char* previous_from;
    const char* previous_to;
    const char* next_from;
    const char* next_to;
  } cases[] = {
      // As many days: any period that is not a month's or a year's.
      {"2026-03-02", "2026-03-31", PeriodKind::kDays, "2026-01-31", "2026-03-01", "2026-04-01", "2026-04-30"},
      {"2025-12-01", "2026-01-31", PeriodKind::kDays, "2025-09-30", "2025-11-30", "2026-02-01", "2026-04-03"},
      {"2026-02-01", "2026-03-31", PeriodKind::kDays, "2025-12-04", "2026-01-31", "2026-04-01", "2026-05-29"},
      // One day, the 1st of a month or of a year among them: the day before.
      {"2026-12-01", "2026-12-01", PeriodKind::kDays, "2026-11-30", "2026-11-30", "2026-12-02", "2026-12-02"},
      {"2026-01-01", "2026-01-01", PeriodKind::kDays, "2025-12-31", "2025-12-31", "2026-01-02", "2026-01-02"},
      {"2024-03-01", "2024-03-01", PeriodKind::kDays, "2024-02-29", "2024-02-29", "2024-03-02", "2024-03-02"},
      // A whole month: the month before and after, whatever their lengths.
      {"2026-11-01", "2026-11-30", PeriodKind::kMonth, "2026-10-01", "2026-10-31", "2026-12-01", "2026-12-31"},
      {"2026-03-01", "2026-03-31", PeriodKind::kMonth, "2026-02-01", "2026-02-28", "2026-04-01", "2026-04-30"},
      {"2026-01-01", "2026-01-31", PeriodKind::kMonth, "2025-12-01", "2025-12-31", "2026-02-01", "2026-02-28"},
      {"2024-02-01", "2024-02-29", PeriodKind::kMonth, "2024-01-01", "2024-01-31", "2024-03-01", "2024-03-31"},
      // A month so far: the same days of the month before, cut to its length.
      {"2026-12-01", "2026-12-13", PeriodKind::kMonthStart, "2026-11-01", "2026-11-13", "2027-01-01", "2027-01-13"},
      {"2026-01-01", "2026-01-15", PeriodKind::kMonthStart, "2025-12-01", "2025-12-15", "2026-02-01", "2026-02-15"},
      {"2026-03-01", "2026-03-30", PeriodKind::kMonthStart, "2026-02-01", "2026-02-28", "2026-04-01", "2026-04-30"},
      // A whole year, and a year so far.
      {"2025-01-01", "2025-12-31", PeriodKind::kYear, "2024-01-01", "2024-12-31", "2026-01-01", "2026-12-31"},
      {"2026-01-01", "2026-12-13", PeriodKind::kYearStart, "2025-01-01", "2025-12-13", "2027-01-01", "2027-12-13"},
      {"2024-01-01", "2024-02-29", PeriodKind::kYearStart, "2023-01-01", "2023-02-28", "2025-01-01", "2025-02-28"},
  };
  for (const Case& c : cases) {
    const Period period{c.from, c.to};
    EXPECT_EQ(KindOf(period), c.kind) << c.from << " " << c.to;
    EXPECT_EQ(PreviousPeriod(period).from, c.previous_from) << c.from << " " << c.to;
    EXPECT_EQ(PreviousPeriod(period).to, c.previous_to) << c.from << " " << c.to;
    EXPECT_EQ(NextPeriod(period).from, c.next_from) << c.from << " " << c.to;
    EXPECT_EQ(NextPeriod(period).to, c.next_to) << c.from << " " << c.to;
  }
  // At the end of the years a date can name, the next period is still a
  // period of days, not a failure.
  EXPECT_EQ(NextPeriod({"9999-01-01", "9999-12-31"}).from, "10000-01-01");
}

// The presets compare with the calendar unit before them: this month so far
// with the same days of last month, last month with the one before, this
// year so far with the same span of last year, a day with the day before.
TEST(PeriodTest, PresetsCompareWithThePreviousCalendarUnit) {
  std::vector<std::string> got;
  for (const NamedPeriod& p : PresetPeriods(kToday, ParseIsoDate("2024-06-03")))
    got.push_back(p.name + " " + PreviousPeriod(p.period).from + " " + PreviousPeriod(p.period).to);
  EXPECT_EQ(got, (std::vector<std::string>{
                     "today 2026-12-10 2026-12-10", "yesterday 2026-12-09 2026-12-09",
                     "last7 2026-11-28 2026-12-04", "last30 2026-10-13 2026-11-11",
                     "thismonth 2026-11-01 2026-11-11", "lastmonth 2026-10-01 2026-10-31",
                     "thisyear 2025-01-01 2025-12-11", "everything 2021-11-24 2024-06-02"}));
}

TEST(PeriodTest, Presets) {
  std::vector<NamedPeriod> presets = PresetPeriods(*ParseIsoDate("2026-01-15"), ParseIsoDate("2024-06-03"));
  std::vector<std::string> got;
  for (const NamedPeriod& p : presets) got.push_back(p.name + " " + p.period.from + " " + p.period.to);
  EXPECT_EQ(got, (std::vector<std::string>{
                     "today 2026-01-15 2026-01-15", "yesterday 2026-01-14 2026-01-14",
                     "last7 2026-01-09 2026-01-15", "last30 2025-12-17 2026-01-15",
                     "thismonth 2026-01-01 2026-01-15", "lastmonth 2025-12-01 2025-12-31",
                     "thisyear 2026-01-01 2026-01-15", "everything 2024-06-03 2026-01-15"}));
  EXPECT_EQ(PresetPeriods(kToday, std::nullopt).back().period.from, "2026-12-11");
  EXPECT_EQ(PresetPeriods(kToday, ParseIsoDate("0001-01-01")).back().period.from, "1926-12-12");
  EXPECT_EQ(PresetPeriods(*ParseIsoDate("2026-03-31"), std::nullopt)[5].period.from, "2026-02-01");
  EXPECT_EQ(PresetPeriods(*ParseIsoDate("2026-03-31"), std::nullopt)[5].period.to, "2026-02-28");
}

TEST(PeriodTest, DateInWords) {
  EXPECT_EQ(DateInWords("2026-12-11"), "Friday 11 December 2026");
  EXPECT_EQ(DateInWords("garbage"), "garbage");
}

}  // namespace
}  // namespace dashboard
