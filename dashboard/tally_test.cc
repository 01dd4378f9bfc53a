#include "dashboard/tally.h"

#include <gtest/gtest.h>

namespace dashboard {
namespace {

// Not the 1st of a month: the periods here are compared with as many days before.
const Day kDay = *ParseIsoDate("2026-12-02");

VisitLine Visit(Day day, int hour, std::string_view ref, std::string_view address) {
  return {day, hour, "000000", ref, address};
}

// A day that a line comes back to after a later day has its visitors
// counted again over every line of it.
TEST(PeriodCounterTest, ADayComeBackToIsCountedAgain) {
  PeriodCounter counter(OverviewPlan(PeriodOf({kDay, kDay + 1})));
  const std::vector<VisitLine> lines = {Visit(kDay, 1, "home", "a"), Visit(kDay, 2, "home", "b"),
                                        Visit(kDay + 1, 3, "home", "a"), Visit(kDay, 4, "news", "c"),
                                        Visit(kDay + 1, 5, "home", "a")};
  for (const VisitLine& line : lines) counter.Count(line);
  // Both days were left and come back to.
  ASSERT_EQ(counter.DaysToCountAgain(), (std::vector<Day>{kDay, kDay + 1}));
  for (const VisitLine& line : lines) counter.CountAgain(line);
  counter.Finish();
  const std::vector<DayFigures> days = counter.Days();
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(days[0].visits, 3);
  EXPECT_EQ(days[0].visitors, 3);
  EXPECT_EQ(days[1].visits, 2);
  EXPECT_EQ(days[1].visitors, 1);
  EXPECT_EQ(counter.PeriodTally().all.visits, 5);
  EXPECT_EQ(counter.PeriodTally().all.visitors, 3);
  EXPECT_EQ(counter.PeriodTally().pages.at("home").visitors, 2);
}

// Each visit counts in the one place the plan gives it: the period, the
// period before it, or nowhere (another day, another page).
TEST(PeriodCounterTest, EachVisitCountsWhereThePlanSays) {
  const Period period = PeriodOf({kDay, kDay + 2});  // the previous: three days before
  struct Case {
    CountPlan plan;
    int64_t period_visits, previous_visits;
  };
  for (const Case& c : {Case{OverviewPlan(period), 3, 2}, Case{PageStoryPlan(period, "home"), 2, 0}}) {
    PeriodCounter counter(c.plan);
    for (const VisitLine& line : {Visit(kDay - 4, 0, "home", "a"), Visit(kDay - 3, 0, "home", "a"),
                                  Visit(kDay - 1, 0, "news", "b"), Visit(kDay, 0, "home", "a"),
                                  Visit(kDay + 2, 23, "news", "b"), Visit(kDay + 2, 23, "home", "c"),
                                  Visit(kDay + 3, 0, "home", "a")})
      counter.Count(line);
    EXPECT_TRUE(counter.DaysToCountAgain().empty());
    counter.Finish();
    EXPECT_EQ(counter.PeriodTally().all.visits, c.period_visits);
    EXPECT_EQ(counter.PreviousTally().all.visits, c.previous_visits);
    EXPECT_EQ(counter.PeriodTally().hours[23], c.period_visits - 1);
    EXPECT_EQ(counter.Days().size(), 3u);
  }
}

// Up to kExactVisitorDays the visitors are a set; past it an estimate.
TEST(PeriodCounterTest, LongPeriodsEstimateTheirVisitors) {
  for (int64_t length : {int64_t{1}, kExactVisitorDays, kExactVisitorDays + 1, int64_t{3650}}) {
    PeriodCounter counter(OverviewPlan(PeriodOf({kDay, static_cast<Day>(kDay + length - 1)})));
    for (int i = 0; i < 3000; ++i) counter.Count(Visit(kDay, 0, "home", std::to_string(i % 1000)));
    counter.Finish();
    const bool estimated = length > kExactVisitorDays;
    EXPECT_EQ(counter.PeriodTally().visitors_estimated, estimated) << length;
    EXPECT_EQ(counter.PreviousTally().visitors_estimated, estimated) << length;
    EXPECT_NEAR(counter.PeriodTally().all.visitors, 1000, estimated ? 20 : 0) << length;
    EXPECT_NEAR(counter.PeriodTally().pages.at("home").visitors, 1000, estimated ? 20 : 0) << length;
    EXPECT_EQ(counter.Days().front().visitors, 1000) << length;
  }
}

}  // namespace
}  // namespace dashboard
