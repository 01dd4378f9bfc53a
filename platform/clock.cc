#include "platform/clock.h"

#include <cstdio>

namespace platform {

namespace {

std::string Format(const std::tm& tm) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return text;
}

}  // namespace

std::time_t Now() { return std::time(nullptr); }

std::string DateKey(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return Format(tm);
}

std::string PreviousDateKey(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  // Noon of the day before: mktime normalises the month and year turn, and
  // noon stays clear of any daylight-saving jump.
  tm.tm_mday -= 1;
  tm.tm_hour = 12;
  tm.tm_min = tm.tm_sec = 0;
  tm.tm_isdst = -1;
  std::time_t before = std::mktime(&tm);
  std::tm result{};
  localtime_r(&before, &result);
  return Format(result);
}

std::string TimeStamp(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}

}  // namespace platform
