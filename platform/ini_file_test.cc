/*
 * Checks FindIniString against the private-profile rules and the length cap, and checks
 * ReadIniString on a missing file.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Looks in section MAIN with the default "DEFAULT", capped at 2047 characters unless cap is given.
std::string Find(std::string_view text, std::string_view key, size_t cap = 2047) {
  return FindIniString(text, "MAIN", key, "DEFAULT", cap);
}

TEST(IniFile, PrivateProfileRules) {
  const char* ini =
      "; comment\r\n"
      "[other]\r\n"
      "logfile=wrong\r\n"
      "[ main ]\r\n"
      "  LogFile  =  \t /var/log/counter.log \t \r\n"
      "logfile=second\r\n"
      "statfile=\r\n"
      "# pagefile=commented\r\n"
      "noequals\r\n"
      "[Main]\r\n"
      "buildfile=later section\r\n";
  EXPECT_EQ(Find(ini, "logfile"), "/var/log/counter.log");
  EXPECT_EQ(Find(ini, "STATFILE"), "");
  EXPECT_EQ(Find(ini, "pagefile"), "DEFAULT");
  // buildfile sits in a second [Main], and the search has already stopped at that header.
  EXPECT_EQ(Find(ini, "buildfile"), "DEFAULT");
  EXPECT_EQ(Find(ini, "noequals"), "DEFAULT");
  EXPECT_EQ(Find("[MAIN]\nkey=a=b", "key"), "a=b");
  EXPECT_EQ(Find("[MAIN]\rkey=cr only", "key"), "cr only");
  // A key before any header belongs to no section.
  EXPECT_EQ(Find("key=no section", "key"), "DEFAULT");
}

TEST(IniFile, ValueIsCutToTheReadersLength) {
  std::string ini = "[MAIN]\nbuildfile=" + std::string(3000, 'p') + "\n";
  EXPECT_EQ(Find(ini, "buildfile", 1023).size(), 1023u);
  EXPECT_EQ(Find(ini, "buildfile", 2047).size(), 2047u);
}

TEST(IniFile, MissingFileGivesDefault) {
  EXPECT_EQ(ReadIniString("/nonexistent/counter.ini", "MAIN", "logfile", "d", 2047), "d");
}

}  // namespace
}  // namespace platform
