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
