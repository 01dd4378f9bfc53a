#include "statsboard/distinct_visits.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/text.h"

namespace statsboard {
namespace {

// Counts the new visits as the hourly table does: the bounded way first,
// and the keyed way from the start when that one gives up.
struct Counted {
  int visits;
  bool bounded;
};
Counted CountVisits(const platform::CollationKeys& collation, const std::vector<std::string>& lines) {
  DistinctVisits visits = BoundedVisits(collation);
  int count = 0;
  for (const std::string& line : lines) count += IsNewVisit(visits, line);
  if (visits.way == DistinctVisits::Way::Bounded) return {count, true};
  visits = KeyedVisits(collation);
  count = 0;
  for (const std::string& line : lines) count += IsNewVisit(visits, line);
  return {count, false};
}

// The bounded way rests on this: under the plain collation, short texts of
// printable ASCII collate equal exactly when they are equal ignoring case.
TEST(DistinctVisits, PlainCollationOfPrintableAsciiIsCaseFolding) {
  platform::CollationKeys collation;
  if (!platform::IsPlainCollation(collation)) GTEST_SKIP() << "a tailored locale is set";
  std::map<std::string, std::set<std::string>> folded_by_key;
  for (int a = 0x20; a <= 0x7E; ++a)
    for (int b = 0x1F; b <= 0x7E; ++b) {  // 0x1F: the one-character texts
      std::string text(1, static_cast<char>(a));
      if (b >= 0x20) text += static_cast<char>(b);
      folded_by_key[platform::SortKey(collation, text)].insert(platform::LowerCase(text));
    }
  std::set<std::string> folded;
  for (const auto& [key, texts] : folded_by_key) {
    EXPECT_EQ(texts.size(), 1u) << *texts.begin() << " collates equal to " << *texts.rbegin();
    folded.insert(texts.begin(), texts.end());
  }
  EXPECT_EQ(folded.size(), folded_by_key.size());
}

// 100 visitors in one second, each line twice, the repeat in capitals and
// after all the others.
std::vector<std::string> ManyLinesOfOneSecond() {
  std::vector<std::string> lines;
  for (int pass = 0; pass < 2; ++pass)
    for (int visitor = 0; visitor < 100; ++visitor)
      lines.push_back(std::string("20240301101500 ") + (pass ? "HOME" : "home") + ";10.0.0." +
                      std::to_string(visitor) + ";");
  return lines;
}

TEST(DistinctVisits, CountsEachLineOnceWhicheverWayItTakes) {
  platform::CollationKeys collation;
  if (!platform::IsPlainCollation(collation)) GTEST_SKIP() << "a tailored locale is set";
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    int visits;
    bool bounded;
  } cases[] = {
      {"case differences are one visit",
       {"20240301101500 home;1.2.3.4;", "20240301101500 HOME;1.2.3.4;", "20240301101500 home;1.2.3.5;"},
       2, true},
      {"a repeat after another line of the same second",
       {"20240301101500 a;1.2.3.4;", "20240301101500 b;1.2.3.4;", "20240301101500 A;1.2.3.4;"}, 2, true},
      {"the same page and visitor in another second",
       {"20240301101500 a;1.2.3.4;", "20240301101501 a;1.2.3.4;"}, 2, true},
      {"a second met again after a later one",
       {"20240301101500 a;1.2.3.4;", "20240301101501 b;1.2.3.4;", "20240301101500 A;1.2.3.4;",
        "20240301101500 c;1.2.3.4;"},
       3, false},
      {"yesterday's lines after today's",
       {"20240301000000 a;1.2.3.4;", "20240229235959 a;1.2.3.4;", "20240301000000 A;1.2.3.4;"},
       2, false},
      {"an ignorable control byte makes no other line",
       {"20240301101500 a;1.2.3.4;", "20240301101500 a;1.2.3.4;\x01"}, 1, false},
      {"an accent makes another line",
       {"20240301101500 caf\xE9;1.2.3.4;", "20240301101500 cafe;1.2.3.4;", "20240301101500 CAF\xC9;1.2.3.4;"},
       2, false},
      {"short lines", {"20240301", "20240301", "2024030110"}, 2, true},
      {"a second with very many lines", ManyLinesOfOneSecond(), 100, true},
  };
  for (const Case& c : cases) {
    Counted counted = CountVisits(collation, c.lines);
    EXPECT_EQ(counted.visits, c.visits) << c.what;
    EXPECT_EQ(counted.bounded, c.bounded) << c.what;
  }
}

// Locales whose collation calls other texts equal than the plain one: a
// tailoring, or options in the locale name. Each takes the keyed way and
// counts as its collator says.
TEST(DistinctVisits, OtherCollationsTakeTheKeyedWay) {
  struct Case {
    const char* locale;
    std::vector<std::string> lines;
    int visits;
  } cases[] = {
      // In Turkish the capital of "i" is a dotted one, so "I" is another letter.
      {"tr_TR.UTF-8", {"20240301101500 i;1.2.3.4;", "20240301101500 I;1.2.3.4;"}, 2},
      // Digits compare by value: a leading zero changes nothing.
      {"en-u-kn-true", {"20240301101500 a;1.2.3.04;", "20240301101500 a;1.2.3.4;"}, 1},
      // Punctuation is ignored.
      {"en-u-ka-shifted", {"20240301101500 home;1.2.3.4;", "20240301101500 home;12.3.4;"}, 1},
      // Case is a level of its own.
      {"en-u-kc-true", {"20240301101500 home;1.2.3.4;", "20240301101500 HOME;1.2.3.4;"}, 2},
  };
  const char* saved = std::getenv("LC_ALL");
  const std::string restore = saved ? saved : "";
  for (const Case& c : cases) {
    setenv("LC_ALL", c.locale, 1);
    platform::CollationKeys collation;
    EXPECT_FALSE(platform::IsPlainCollation(collation)) << c.locale;
    Counted counted = CountVisits(collation, c.lines);
    EXPECT_EQ(counted.visits, c.visits) << c.locale;
    EXPECT_FALSE(counted.bounded) << c.locale;
  }
  if (saved) setenv("LC_ALL", restore.c_str(), 1); else unsetenv("LC_ALL");
}

}  // namespace
}  // namespace statsboard
