#include "counter/config.h"

#include <gtest/gtest.h>

namespace counter {
namespace {

TEST(FindIniValue, MatchesTheViewersReading) {
  const struct { const char* ini; std::string value; } cases[] = {
      {"[MAIN]\r\nstatfile=data/c.txt\r\n", "data/c.txt"},
      {"[main]\nStatFile = \t spaced.txt \t\n", "spaced.txt"},
      {"[ Main ]\nstatfile=a\nstatfile=b\n", "a"},
      {"[MAIN]\nstatfile=\n", ""},
      {"[MAIN]\n;statfile=commented\n#statfile=too\n", "fallback"},
      {"[OTHER]\nstatfile=other\n[MAIN]\nlogfile=x\n", "fallback"},
      {"statfile=before-any-section\n", "fallback"},
      {"[MAIN]\nlogfile=x\n[MAIN]\nstatfile=second-section\n", "fallback"},
      {"", "fallback"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindIniValue(c.ini, "MAIN", "statfile", "fallback"), c.value) << c.ini;
}

}  // namespace
}  // namespace counter
