/*
 * Checks SipHash24 against the published vectors for prefixes of 0, 1, 8 and 15 bytes, which reach
 * the empty, short, one-whole-block and block-plus-tail paths, then shows that flipping one key
 * bit changes the hash.
 */
#include "counter/keyed_hash.h"

#include <gtest/gtest.h>

#include <string>

namespace counter {
namespace {

// The published test vectors: key 00 01 .. 0f, messages 00 01 .. (n-1).
TEST(SipHash24, GivesThePublishedValues) {
  HashKey key;
  for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(i);
  std::string message;
  for (int i = 0; i < 15; ++i) message += static_cast<char>(i);
  EXPECT_EQ(SipHash24(key, ""), 0x726fdb47dd0e0e31ULL);
  EXPECT_EQ(SipHash24(key, message.substr(0, 1)), 0x74f839c593dc67fdULL);
  EXPECT_EQ(SipHash24(key, message.substr(0, 8)), 0x93f5f5799a932462ULL);
  EXPECT_EQ(SipHash24(key, message), 0xa129ca6149be45e5ULL);
  key[0] ^= 1;
  EXPECT_NE(SipHash24(key, message), 0xa129ca6149be45e5ULL);
}

}  // namespace
}  // namespace counter
