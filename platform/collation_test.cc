#include "platform/collation.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace platform {
namespace {

struct RootLocale : ::testing::Test {
  void SetUp() override {
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_COLLATE");
    ::setenv("LANG", "C", 1);
  }
};

TEST_F(RootLocale, SortsIgnoringCaseAndKeepsTheFirstOfEqualEntries) {
  std::vector<std::string> lines = {"zeta=1", "home=5", "Alpha=2", "HOME=5", "beta=3", "home=6"};
  SortUnique(lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"Alpha=2", "beta=3", "home=5", "home=6", "zeta=1"}));
}

TEST_F(RootLocale, AccentsCountAndLatin1BytesAreCharacters) {
  std::vector<std::string> lines = {"\xE9t\xE9", "ete", "\xC9T\xC9", "Ete"};
  SortUnique(lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"ete", "\xE9t\xE9"}));
}

TEST_F(RootLocale, EmptyAndSingleLists) {
  std::vector<std::string> none;
  SortUnique(none);
  EXPECT_TRUE(none.empty());
  std::vector<std::string> blank = {"", ""};
  SortUnique(blank);
  EXPECT_EQ(blank.size(), 1u);
}

TEST(CollationLocale, ChosenFromTheEnvironment) {
  ::setenv("LC_ALL", "", 1);
  ::setenv("LC_COLLATE", "sv_SE.UTF-8", 1);
  ::setenv("LANG", "de_DE", 1);
  EXPECT_EQ(CollationLocale(), "sv_SE");
  ::setenv("LC_ALL", "POSIX", 1);
  EXPECT_EQ(CollationLocale(), "");
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_COLLATE");
  ::unsetenv("LANG");
  EXPECT_EQ(CollationLocale(), "");
}

TEST(CollationLocale, SwedishPutsAWithRingAfterZ) {
  ::setenv("LC_ALL", "sv_SE", 1);
  std::vector<std::string> lines = {"\xE5", "z", "a"};
  SortUnique(lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "z", "\xE5"}));
  ::unsetenv("LC_ALL");
}

}  // namespace
}  // namespace platform
