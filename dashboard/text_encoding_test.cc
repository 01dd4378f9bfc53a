#include "dashboard/text_encoding.h"

#include <gtest/gtest.h>

namespace dashboard {
namespace {

TEST(TextEncodingTest, KeepsUtf8AndReadsOtherBytesAsLatin1) {
  struct Case {
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {"plain", "plain"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},                       // UTF-8 é kept
      {"caf\xe9", "caf\xc3\xa9"},                           // Latin-1 é
      {"\xe2\x82\xac", "\xe2\x82\xac"},                     // €
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},             // a four-byte sequence
      {"\xc3", "\xc3\x83"},                                 // cut short
      {"\xc0\xaf", "\xc3\x80\xc2\xaf"},                     // overlong "/"
      {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},         // a surrogate
      {"\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80"},  // past U+10FFFF
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"\xff\xfe", "\xc3\xbf\xc3\xbe"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToUtf8(c.bytes), c.utf8);
}

// Whatever the bytes, the result is valid UTF-8 and the same again when
// converted twice.
TEST(TextEncodingTest, EveryByteStringGivesValidUtf8) {
  std::string all;
  for (int i = 0; i < 256; ++i)
    for (int j = 0; j < 256; j += 15) {
      all.push_back(static_cast<char>(i));
      all.push_back(static_cast<char>(j));
    }
  std::string once = ToUtf8(all);
  EXPECT_EQ(ToUtf8(once), once);
}

}  // namespace
}  // namespace dashboard
