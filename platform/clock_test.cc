#include "platform/clock.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Clock, DateKeysFollowTheLocalCalendar) {
  ::setenv("TZ", "Europe/Berlin", 1);
  ::tzset();
  // 2024-03-01 00:30 in Berlin is still February 29 in UTC.
  std::time_t t = 1709249400;
  EXPECT_EQ(DateKey(t), "20240301");
  EXPECT_EQ(PreviousDateKey(t), "20240229");
  EXPECT_EQ(TimeStamp(t), "20240301003000");
  // 2023-01-01 10:00 UTC: the day before is in the previous year.
  EXPECT_EQ(PreviousDateKey(1672567200), "20221231");
  // The day after the switch to summer time (2024-03-31) at 00:30.
  EXPECT_EQ(PreviousDateKey(1711841400 + 86400 - 3600), "20240331");
  ::unsetenv("TZ");
  ::tzset();
}

}  // namespace
}  // namespace platform
