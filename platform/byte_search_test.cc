#include "platform/byte_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/log_reader.h"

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

// Line starts and the lines left after passing some over agree with the
// log reader's lines on random texts of every kind of line end, with line ends at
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
    std::vector<std::string_view> lines;
    ForEachLineOf(text, [&](std::string_view line, size_t start) {
      expected_starts.push_back(start);
      lines.push_back(line);
      return true;
    });
    LineStarts line_starts(text);
    size_t block;
    for (uint64_t mask; line_starts.NextBlock(block, mask);)
      for (; mask != 0; mask &= mask - 1) starts.push_back(block + __builtin_ctzll(mask));
    ASSERT_EQ(starts, expected_starts) << text;
    for (const auto& [name, skip] : skips) {
      std::vector<std::string_view> expected, found;
      for (std::string_view line : lines) {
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

}  // namespace
}  // namespace platform
