/*
 * Checks the collation helpers under the root locale and under Thai and Swedish locales set per
 * test. A fixture gives the root locale by clearing LC_ALL and LC_COLLATE and setting LANG to C.
 * The cases cover sorting that ignores case and keeps the first of equal entries, accents that
 * count, Latin-1 bytes read as characters, prefix key ranges, and the choice of locale from the
 * environment.
 */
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
  // "home=5" and "HOME=5" collate equal, so the first one stays. "home=6" differs and is kept.
  std::vector<std::string> lines = {"zeta=1", "home=5", "Alpha=2", "HOME=5", "beta=3", "home=6"};
  SortUnique(lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"Alpha=2", "beta=3", "home=5", "home=6", "zeta=1"}));
}

TEST_F(RootLocale, AccentsCountAndLatin1BytesAreCharacters) {
  std::vector<std::string> lines = {"\xE9t\xE9", "ete", "\xC9T\xC9", "Ete"};
  SortUnique(lines);
  // "été" and "ÉTÉ" collate equal, as do "ete" and "Ete". Accents count, so two entries remain,
  // with the unaccented one first.
  EXPECT_EQ(lines, (std::vector<std::string>{"ete", "\xE9t\xE9"}));
}

TEST_F(RootLocale, EmptyAndSingleLists) {
  std::vector<std::string> none;
  SortUnique(none);
  EXPECT_TRUE(none.empty());
  // Two empty strings collate equal, so one is left.
  std::vector<std::string> blank = {"", ""};
  SortUnique(blank);
  EXPECT_EQ(blank.size(), 1u);
}

// Whether a text may collate equal to one that begins with the prefix.
struct PrefixCase {
  const char* text;
  bool in_range;
};

void ExpectPrefixRange(const char* prefix, const std::vector<PrefixCase>& cases) {
  CollationKeys keys;
  const KeyRange range = PrefixKeyRange(keys, prefix);
  for (const PrefixCase& c : cases)
    EXPECT_EQ(InKeyRange(range, SortKey(keys, c.text)), c.in_range) << c.text;
}

// "2024030" is shorter than the prefix, so it falls outside the range, as do other days and the
// empty text.
TEST_F(RootLocale, PrefixKeyRangeHoldsWhatCollatesAsAContinuation) {
  ExpectPrefixRange("20240301", {
      {"20240301140000 home", true},
      {"20240301", true},
      {"2024030", false},
      {"20240302140000 home", false},
      {"20240229140000 home", false},
      {"\x01" "2024\x02" "0301x", true},  // control characters weigh nothing
      {"\xB2" "0240301x", true},           // superscript two: 2 up to case
      {"2024-0301 x", false},
      {"", false},
  });
  ExpectPrefixRange("ete", {{"\xC9T\xC9 x", true}, {"etf", false}});
}

// Thai collation treats punctuation and blanks as ignorable.
TEST(PrefixKeyRange, FollowsTheLocalesIgnorables) {
  ::setenv("LC_ALL", "th_TH", 1);
  // Under Thai the hyphen and blank weigh nothing, so "2024-0301 x" enters a range that the root
  // locale keeps it out of.
  ExpectPrefixRange("20240301", {{"2024-0301 x", true}, {"2024-0302 x", false}});
  ::unsetenv("LC_ALL");
}

TEST(CollationLocale, ChosenFromTheEnvironment) {
  ::setenv("LC_ALL", "", 1);
  ::setenv("LC_COLLATE", "sv_SE.UTF-8", 1);
  ::setenv("LANG", "de_DE", 1);
  // LC_ALL is set but empty and is passed over. LC_COLLATE wins and is cut at the '.'.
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
  // The Swedish tailoring puts "å" after "z", where the root collation would put it next to "a".
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "z", "\xE5"}));
  ::unsetenv("LC_ALL");
}

}  // namespace
}  // namespace platform
