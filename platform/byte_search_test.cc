#include "platform/byte_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

// Random texts of every length up to a few blocks, over a few bytes that
// make matches likely, give what the plain searches give, from every start.
std::string RandomText(std::mt19937& random, const std::string& alphabet) {
  std::string text(std::uniform_int_distribution<size_t>(0, 200)(random), ' ');
  for (char& c : text)
    c = alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
  return text;
}

TEST(ByteSearch, LineEndsAreEveryCrAndLfInOrder) {
  std::mt19937 random(1);
  for (int round = 0; round < 2000; ++round) {
    const std::string text = RandomText(random, round % 2 ? "ab\r\n" : "abcdefghij0123456789;\n");
    for (size_t start = 0; start <= text.size(); start += 1 + round % 7) {
      std::vector<size_t> expected, found;
      for (size_t i = start; i < text.size(); ++i)
        if (text[i] == '\r' || text[i] == '\n') expected.push_back(i);
      LineEnds ends(text, start);
      for (size_t at = ends.Next(); at < text.size(); at = ends.Next()) found.push_back(at);
      ASSERT_EQ(found, expected) << "start " << start << " in " << text;
      ASSERT_EQ(FindLineEnd(text, start),
                expected.empty() ? text.size() : expected.front());
    }
  }
}

// A text cut into lines at every kind of line end gives the lines back.
TEST(ByteSearch, LineCursorGivesTheLinesOfEveryLineEnd) {
  using Lines = std::vector<std::string>;
  auto lines_of = [](std::string_view text) {
    Lines lines;
    LineCursor cursor(text);
    for (std::string_view line; cursor.Next(line);) lines.emplace_back(line);
    return lines;
  };
  EXPECT_EQ(lines_of(""), Lines{});
  EXPECT_EQ(lines_of("\r\n"), Lines{""});
  EXPECT_EQ(lines_of("a\r\nb\nc\rd"), (Lines{"a", "b", "c", "d"}));
  EXPECT_EQ(lines_of("a\n\r\nb\r\r"), (Lines{"a", "", "b", ""}));
  EXPECT_EQ(lines_of("a\r"), Lines{"a"});
  const char* const ends[] = {"\r\n", "\n", "\r"};
  std::string text;
  Lines written;
  for (size_t length = 0; length < 150; ++length) {
    written.push_back(std::string(length, static_cast<char>('a' + length % 26)));
    text += written.back() + ends[length % 3];
  }
  EXPECT_EQ(lines_of(text), written);
}

// Line starts and the lines left after passing some over agree with the
// line cursor on random texts of every kind of line end, with line ends at
// and across the 64-byte blocks' edges and lines shorter than eight bytes.
TEST(ByteSearch, LinesPassedOverAreThoseSkipRejectsAndNoOthers) {
  std::mt19937 random(4);
  auto first_eight = [](std::string_view text, size_t start) {
    uint64_t bytes;
    std::memcpy(&bytes, text.data() + start, 8);
    return bytes;
  };
  const std::vector<std::pair<const char*, bool (*)(uint64_t)>> skips = {
      {"none", [](uint64_t) { return false; }},
      {"all", [](uint64_t) { return true; }},
      {"eight a", [](uint64_t bytes) { return bytes == 0x6161616161616161ull; }},
      {"odd", [](uint64_t bytes) { return __builtin_popcountll(bytes) % 2 == 1; }},
  };
  for (int round = 0; round < 3000; ++round) {
    const std::string text = RandomText(random, round % 2 ? "a\r\n" : "aaaaaaaab\r\n");
    std::vector<size_t> expected_starts, starts;
    LineCursor cursor(text);
    for (std::string_view line; cursor.Next(line);)
      expected_starts.push_back(static_cast<size_t>(line.data() - text.data()));
    LineStarts line_starts(text);
    size_t block;
    for (uint64_t mask; line_starts.NextBlock(block, mask);)
      for (; mask != 0; mask &= mask - 1) starts.push_back(block + __builtin_ctzll(mask));
    ASSERT_EQ(starts, expected_starts) << text;
    for (const auto& [name, skip] : skips) {
      std::vector<std::string_view> expected, found;
      LineCursor lines(text);
      for (std::string_view line; lines.Next(line);) {
        const size_t start = static_cast<size_t>(line.data() - text.data());
        if (text.size() - start < 8 || !skip(first_eight(text, start))) expected.push_back(line);
      }
      ForEachLineExcept(text, skip, [&](std::string_view line) { found.push_back(line); });
      ASSERT_EQ(found, expected) << name << " in " << text;
    }
  }
}

// Dates and other bytes, high bytes among them: the numbers order as the
// texts do.
TEST(ByteSearch, OrderedEightBytesOrderAsTheBytes) {
  std::mt19937 random(3);
  const std::string alphabet = std::string("0129") + '\x7f' + '\x80' + '\xff';
  for (int round = 0; round < 2000; ++round) {
    std::string a(8, ' '), b(8, ' ');
    for (std::string* text : {&a, &b})
      for (char& c : *text)
        c = alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
    ASSERT_EQ(OrderedEightBytes(a.data()) < OrderedEightBytes(b.data()), a < b) << a << " " << b;
    ASSERT_EQ(OrderedEightBytes(a.data()) == OrderedEightBytes(b.data()), a == b);
  }
}

TEST(ByteSearch, FindByteIsFind) {
  std::mt19937 random(2);
  for (int round = 0; round < 500; ++round) {
    const std::string text = RandomText(random, "ab;=");
    for (size_t start = 0; start <= text.size() + 1; ++start)
      for (char wanted : {';', '=', 'x'})
        ASSERT_EQ(FindByte(text, wanted, start), std::string_view(text).find(wanted, start));
  }
}

// Texts of digits and dots, as log lines and addresses are, where the first
// and last bytes of an address match at many places.
TEST(ByteSearch, FindTextIsFindWithEmptyTextNowhere) {
  std::mt19937 random(3);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = RandomText(random, "10.");
    std::string wanted = RandomText(random, "10.");
    wanted.resize(std::uniform_int_distribution<size_t>(0, 14)(random));
    if (round % 3 == 0 && text.size() >= wanted.size()) {
      const size_t at = std::uniform_int_distribution<size_t>(0, text.size() - wanted.size())(random);
      wanted = text.substr(at, wanted.size());
    }
    ASSERT_EQ(ContainsText(text, wanted),
              !wanted.empty() && text.find(wanted) != std::string::npos)
        << "'" << wanted << "' in '" << text << "'";
    for (size_t pos = 0; pos <= text.size() + 1; pos += 1 + round % 5)
      ASSERT_EQ(FindText(text, wanted, pos),
                wanted.empty() ? std::string::npos : text.find(wanted, pos))
          << "'" << wanted << "' in '" << text << "' from " << pos;
  }
  EXPECT_FALSE(ContainsText("abc", ""));
  EXPECT_FALSE(ContainsText("", ""));
  EXPECT_TRUE(ContainsText(std::string(100, 'a') + "b", "ab"));
  EXPECT_TRUE(ContainsText(std::string(100, 'a') + "b", "b"));
}

}  // namespace
}  // namespace platform
