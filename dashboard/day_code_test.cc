// A day's tally as bytes: what is written is what is read back, at each
// detail; renumbering keeps a record whole or refuses it; joining two
// records of a day is the tallies' merge; a cut record is refused.

#include "dashboard/day_code.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace dashboard {
namespace {

// Each id below bound is picked with odds of one in three, up to most ids; hours are set at gaps
// of one to five; the refs are listed in byte order, so the pages come out sorted as the encoder
// expects.
DayTally RandomTally(std::mt19937& random, Day day, uint32_t bound, bool with_pages) {
  auto ids = [&](size_t most) {
    std::vector<VisitorId> list;
    for (uint32_t id = 0; id < bound && list.size() < most; ++id)
      if (random() % 3 == 0) list.push_back(id);
    return list;
  };
  DayTally tally;
  tally.day = day;
  tally.visitors = ids(bound);
  for (size_t h = 0; h < 24; h += 1 + random() % 5) tally.hours[h] = 1 + random() % 900;
  tally.pages_counted = with_pages;
  if (!with_pages) return tally;
  for (const char* ref : {"", "caf\xe9", "home", "news", "x;y"}) {
    if (random() % 4 == 0) continue;
    PageTally page;
    page.ref = ref;
    page.hours.assign(24, 0);
    page.hours[random() % 24] = 1 + random() % 50;
    page.hours[23] += 300;  // some counts take two bytes
    // visits is summed from the hours, so it matches what decoding computes.
    for (int64_t n : page.hours) page.visits += n;
    page.visitors = AddPageVisitors(tally, ids(1 + random() % 10));
    tally.pages.push_back(std::move(page));
  }
  return tally;
}

// Page visitors are compared as the lists they resolve to, since the ranges into page_visitors may
// differ between the two tallies.
void ExpectSame(const DayTally& a, const DayTally& b, bool hours) {
  EXPECT_EQ(a.day, b.day);
  EXPECT_EQ(a.hours, b.hours);
  EXPECT_EQ(a.visitors, b.visitors);
  EXPECT_EQ(a.pages_counted, b.pages_counted);
  ASSERT_EQ(a.pages.size(), b.pages.size());
  for (size_t i = 0; i < a.pages.size(); ++i) {
    EXPECT_EQ(a.pages[i].ref, b.pages[i].ref);
    EXPECT_EQ(a.pages[i].visits, b.pages[i].visits);
    const std::span<const VisitorId> visitors_a = VisitorsOf(a, a.pages[i]), visitors_b = VisitorsOf(b, b.pages[i]);
    EXPECT_EQ(std::vector<VisitorId>(visitors_a.begin(), visitors_a.end()),
              std::vector<VisitorId>(visitors_b.begin(), visitors_b.end()));
    if (hours) {
      EXPECT_EQ(a.pages[i].hours, b.pages[i].hours);
    }
  }
}

TEST(DayCodeTest, WhatIsWrittenIsReadBackAtEachDetail) {
  std::mt19937 random(11);
  for (int round = 0; round < 50; ++round) {
    // Every fifth round has no pages, so the record ends at the zero page field.
    const bool with_pages = round % 5 != 0;
    // The bound grows with the round, from 40 to 383.
    const DayTally tally = RandomTally(random, 20000 + round, 40 + round * 7, with_pages);
    std::string code;
    EncodeDayCode(tally, code);
    DayTally back;
    ASSERT_TRUE(DecodeDayCode(tally.day, code, 40 + round * 7, DayDetail::kPageHours, &back));
    ExpectSame(back, tally, true);
    ASSERT_TRUE(DecodeDayCode(tally.day, code, 40 + round * 7, DayDetail::kPages, &back));
    ExpectSame(back, tally, false);
    for (const PageTally& page : back.pages) EXPECT_TRUE(page.hours.empty());
    ASSERT_TRUE(DecodeDayCode(tally.day, code, 40 + round * 7, DayDetail::kVisitors, &back));
    EXPECT_EQ(back.visitors, tally.visitors);
    // At kVisitors, decoding stops before the pages.
    EXPECT_TRUE(back.pages.empty());
    // A number at the bound is refused.
    if (!tally.visitors.empty()) {
      EXPECT_FALSE(DecodeDayCode(tally.day, code, tally.visitors.back(), DayDetail::kVisitors, &back));
    }
  }
}

TEST(DayCodeTest, ACutOrLengthenedRecordIsRefused) {
  std::mt19937 random(12);
  const DayTally tally = RandomTally(random, 20000, 300, true);
  std::string code;
  EncodeDayCode(tally, code);
  DayTally back;
  std::vector<bool> used(300);
  std::vector<uint32_t> same(300);
  for (uint32_t i = 0; i < same.size(); ++i) same[i] = i;
  // Every proper prefix, down to the empty one, must be refused by both decoding and renumbering.
  for (size_t size = 0; size < code.size(); ++size) {
    EXPECT_FALSE(DecodeDayCode(tally.day, code.substr(0, size), 300, DayDetail::kPageHours, &back)) << size;
    std::string out;
    EXPECT_FALSE(RenumberDayCode(code.substr(0, size), same, out)) << size;
  }
  // One extra byte is refused because decoding requires the text to end with the record.
  EXPECT_FALSE(DecodeDayCode(tally.day, code + "x", 300, DayDetail::kPageHours, &back));
  // The whole record marks each of the day's visitors; used has room for every id below 300.
  EXPECT_TRUE(MarkDayVisitors(code, used));
  for (VisitorId id : tally.visitors) EXPECT_TRUE(used[id]);
}

// Renumbered with numbers that keep their order, a record reads back with
// each visitor's new number; numbers that do not, or a visitor without
// one, are refused.
TEST(DayCodeTest, RenumberingKeepsTheRecordWhole) {
  std::mt19937 random(13);
  const DayTally tally = RandomTally(random, 20000, 200, true);
  std::string code;
  EncodeDayCode(tally, code);
  std::vector<uint32_t> spread(200);
  // 3i+1 keeps the order and tops out at 598 for i = 199, below the bound of 600 used to read the
  // record back.
  for (uint32_t i = 0; i < spread.size(); ++i) spread[i] = 3 * i + 1;
  std::string out;
  ASSERT_TRUE(RenumberDayCode(code, spread, out));
  DayTally back;
  ASSERT_TRUE(DecodeDayCode(tally.day, out, 600, DayDetail::kPageHours, &back));
  DayTally expected = tally;
  for (VisitorId& id : expected.visitors) id = spread[id];
  // page_visitors is renumbered in place, so the pages' ranges still point at their lists.
  for (VisitorId& id : expected.page_visitors) id = spread[id];
  ExpectSame(back, expected, true);

  std::vector<uint32_t> reversed(200);
  // Reversed, the second number of the day's list comes out below the first, which fails the
  // rising check.
  for (uint32_t i = 0; i < reversed.size(); ++i) reversed[i] = 199 - i;
  out.clear();
  EXPECT_FALSE(RenumberDayCode(code, reversed, out));
  std::vector<uint32_t> missing = spread;
  // The day's first visitor gets no number.
  missing[tally.visitors.front()] = kNoNumber;
  out.clear();
  EXPECT_FALSE(RenumberDayCode(code, missing, out));
}

TEST(DayCodeTest, JoiningTwoRecordsOfADayMergesThem) {
  std::mt19937 random(14);
  // The second pass gives b no pages, so the merged day drops all of them.
  for (bool both_with_pages : {true, false}) {
    const DayTally a = RandomTally(random, 20001, 100, true);
    const DayTally b = RandomTally(random, 20001, 100, both_with_pages);
    const DayTally other_day = RandomTally(random, 20000, 100, true);
    std::string code_a, code_b, code_other;
    EncodeDayCode(a, code_a);
    EncodeDayCode(b, code_b);
    EncodeDayCode(other_day, code_other);
    std::vector<DayCode> joined;
    // The day found only in the second list still comes first, and its bytes pass through
    // untouched because no other record shares its day.
    ASSERT_TRUE(JoinDayCodes({{20001, code_a}}, {{20001, code_b}, {20000, code_other}}, 100, &joined));
    ASSERT_EQ(joined.size(), 2u);
    EXPECT_EQ(joined[0].day, 20000);
    EXPECT_EQ(joined[0].bytes, code_other);
    // The expected day is a merged with b directly by MergeInto on the tallies.
    DayTally merged = a, back;
    MergeInto(merged, b);
    EXPECT_EQ(merged.pages_counted, both_with_pages);
    ASSERT_TRUE(DecodeDayCode(20001, joined[1].bytes, 100, DayDetail::kPageHours, &back));
    ExpectSame(back, merged, true);
  }
}

// The hash reads a text's last bytes in pieces; it must give what reading
// them one by one gives, at every length.
TEST(DayCodeTest, AddressHashReadsEveryByteOnce) {
  // plain reads the tail byte by byte, first byte lowest, as the reference for AddressHash's word
  // reads.
  auto plain = [](std::string_view text) {
    auto mix = [](uint64_t x) {
      x ^= x >> 30;
      x *= 0xbf58476d1ce4e5b9ULL;
      x ^= x >> 27;
      x *= 0x94d049bb133111ebULL;
      x ^= x >> 31;
      return x;
    };
    uint64_t hash = 0x9e3779b97f4a7c15ULL;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
      uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      hash = mix(hash ^ word);
    }
    uint64_t tail = 0;
    for (size_t k = i; k < text.size(); ++k) tail |= uint64_t{static_cast<unsigned char>(text[k])} << (8 * (k - i));
    return mix(hash ^ tail ^ (uint64_t{text.size()} << 56));
  };
  // The bytes above 127 at the end check that bytes are taken unsigned.
  const std::string text = "192.168.100.200;2001:db8::ff00:42:8329\xff\x80";
  // Starting at 0, 1 or 2 shifts where words fall, and sizes from 0 up to the whole text reach
  // each of AddressHash's tail branches.
  for (size_t start = 0; start < 3; ++start)
    for (size_t size = 0; start + size <= text.size(); ++size)
      EXPECT_EQ(AddressHash(std::string_view(text).substr(start, size)), plain(text.substr(start, size)))
          << start << " " << size;
}

}  // namespace
}  // namespace dashboard
