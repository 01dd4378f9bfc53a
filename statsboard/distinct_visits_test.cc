#include "statsboard/distinct_visits.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/text.h"

namespace statsboard {
namespace {

// Counts the new visits as the hourly table does: the bounded way first,
// and the keyed way from the start when that one gives up. Where the
// bounded way holds out, it must count what the keyed way counts.
struct Counted {
  int visits;
  bool bounded;
};
Counted CountVisits(const platform::CollationKeys& collation, const std::vector<std::string>& lines) {
  DistinctVisits visits = KeyedVisits(collation);
  int keyed = 0;
  for (const std::string& line : lines) keyed += IsNewVisit(visits, line);
  visits = BoundedVisits(collation);
  int bounded = 0;
  for (const std::string& line : lines) bounded += IsNewVisit(visits, line);
  if (!std::holds_alternative<BoundedWay>(visits)) return {keyed, false};
  EXPECT_EQ(bounded, keyed);
  return {bounded, true};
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

// The bounded way rests on this too: a byte that collates equal to no
// printable text of at most two bytes collates equal to none at all, and a
// text that holds it, beside any other byte, collates equal to no printable
// text (tried up to three bytes).
TEST(DistinctVisits, ABytePlainTextCannotMatchKeepsATextApartFromPlainOnes) {
  platform::CollationKeys collation;
  if (!platform::IsPlainCollation(collation)) GTEST_SKIP() << "a tailored locale is set";
  std::vector<std::string> plain = {""};
  for (int a = 0x20; a <= 0x7E; ++a)
    if (a < 'A' || a > 'Z') plain.emplace_back(1, static_cast<char>(a));
  const size_t one_byte = plain.size();
  for (size_t a = 1; a < one_byte; ++a)
    for (size_t b = 1; b < one_byte; ++b) plain.push_back(plain[a] + plain[b]);
  const size_t up_to_two_bytes = plain.size();
  std::set<std::string> short_keys, keys;
  for (size_t i = 0; i < up_to_two_bytes; ++i) short_keys.insert(platform::SortKey(collation, plain[i]));
  for (size_t a = 1; a < one_byte; ++a)
    for (size_t b = one_byte; b < up_to_two_bytes; ++b)
      keys.insert(platform::SortKey(collation, plain[a] + plain[b]));
  keys.insert(short_keys.begin(), short_keys.end());
  int apart = 0;
  for (int byte = 0; byte < 256; ++byte) {
    if (byte >= 0x20 && byte <= 0x7E) continue;
    const std::string alone(1, static_cast<char>(byte));
    if (short_keys.count(platform::SortKey(collation, alone))) continue;
    ++apart;
    ASSERT_EQ(keys.count(platform::SortKey(collation, alone)), 0u) << byte;
    for (int other = 0; other < 256; ++other) {
      const std::string beside(1, static_cast<char>(other));
      ASSERT_EQ(keys.count(platform::SortKey(collation, alone + beside)), 0u) << byte << " " << other;
      ASSERT_EQ(keys.count(platform::SortKey(collation, beside + alone)), 0u) << other << " " << byte;
    }
  }
  EXPECT_GT(apart, 0);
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
       {"20240301101500 a;1.2.3.4;", "20240301101500 a;1.2.3.4;\x01"}, 1, true},
      {"an ignorable control byte first",
       {"20240301101500 a;1.2.3.4;\x01", "20240301101500 A;1.2.3.4;"}, 1, true},
      {"an accent makes another line",
       {"20240301101500 caf\xE9;1.2.3.4;", "20240301101500 cafe;1.2.3.4;", "20240301101500 CAF\xC9;1.2.3.4;"},
       2, true},
      {"accented lines in other seconds",
       {"20240301101500 caf\xE9;1.2.3.4;", "20240301101501 a;1.2.3.4;", "20240301101502 CAF\xC9;1.2.3.4;",
        "20240301101500 caf\xE9;1.2.3.4;"},
       3, true},
      {"a sharp s is no ss", {"20240301101500 stra\xDF" "e;1.2.3.4;", "20240301101500 STRASSE;1.2.3.4;"}, 2, true},
      {"a superscript two", {"\xB2" "0240301101500 x;1.2.3.4;", "20240301101500 X;1.2.3.4;"}, 1, true},
      {"a control byte that stands for a line of an earlier second",
       {"20240301101500 a;1.2.3.4;", "20240301101501 a;1.2.3.4;", "\x01" "20240301101500 a;1.2.3.4;"},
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

// Every printable byte, and those just outside the printable ones (some
// ignorable, so that the line with one collates equal to the line
// without), put in at every place of lines of lengths below, at and around
// the sixteen-byte steps of the lower-casing, in one second: the line, the
// line with the byte, and that line in capitals. The bounded way counts
// what the keyed way counts (CountVisits checks it).
TEST(DistinctVisits, EveryByteAnywhereCountsAsTheCollatorSays) {
  platform::CollationKeys collation;
  if (!platform::IsPlainCollation(collation)) GTEST_SKIP() << "a tailored locale is set";
  std::vector<int> bytes = {0x00, 0x1F, 0x7F, 0x80, 0xC9, 0xFF};
  for (int byte = 0x20; byte <= 0x7E; ++byte) bytes.push_back(byte);
  const std::string line = "20240301101500 home;10.0.0.1;10.0.0.2;";
  for (size_t length : {1, 8, 15, 16, 17, 24, 31, 32, 33, 38}) {
    const std::string base = line.substr(0, length);
    for (size_t at = 0; at <= length; ++at)
      for (int byte : bytes) {
        std::string changed = base;
        changed.insert(at, 1, static_cast<char>(byte));
        SCOPED_TRACE(testing::Message() << "length " << length << ", byte " << byte << " at " << at);
        std::string capitals = changed;
        for (char& c : capitals)
          if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
        CountVisits(collation, {base, changed, capitals});
      }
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
