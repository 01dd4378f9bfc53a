/*
 * Checks GetEnvironment on the real process environment: an exact-case name wins over a match that
 * ignores case, unset or empty names give an empty string, and long values come back whole.
 */
#include "platform/environment.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(GetEnvironment, ExactNameFirstThenIgnoringCase) {
  ::unsetenv("HC_TEST_VAR");
  ::setenv("hc_test_var", "lower", 1);
  EXPECT_EQ(GetEnvironment("Hc_Test_Var"), "lower");
  ::setenv("HC_TEST_VAR", "upper", 1);
  // Both spellings are set now, so each exact name finds its own value instead of the other one.
  EXPECT_EQ(GetEnvironment("hc_test_var"), "lower");
  EXPECT_EQ(GetEnvironment("HC_TEST_VAR"), "upper");
  ::unsetenv("hc_test_var");
  ::unsetenv("HC_TEST_VAR");
  EXPECT_EQ(GetEnvironment("hc_test_var"), "");
  EXPECT_EQ(GetEnvironment(""), "");
}

TEST(GetEnvironment, ValuesComeBackWhole) {
  std::string long_value(5000, 'x');
  ::setenv("HC_LONG", long_value.c_str(), 1);
  EXPECT_EQ(GetEnvironment("hc_long"), long_value);
  ::unsetenv("HC_LONG");
}

}  // namespace
}  // namespace platform
