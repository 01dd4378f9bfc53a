/*
 * Checks the text helpers of platform/text.h case by case: strict decimal parsing into a 32-bit
 * value, ASCII-only lower-casing and comparison, and trimming of control bytes and spaces.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(StrToInt, AcceptsOnlyStrictDecimalText) {
  struct Case { const char* text; std::optional<int32_t> value; };
  // Leading spaces and one sign are accepted, but a tab, a trailing space, a hex prefix, a
  // fraction or a value outside the int32_t range gives no value at all.
  const Case cases[] = {
      {"12", 12},           {" 12", 12},          {"+7", 7},
      {"-5", -5},           {"   -0", 0},         {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},   {"99999999999999999999", std::nullopt},
      {"", std::nullopt},   {" ", std::nullopt},  {"12 ", std::nullopt},
      {"b=3", std::nullopt}, {"+", std::nullopt}, {"$1F", std::nullopt},
      {"0x1F", std::nullopt}, {"\t5", std::nullopt}, {"1.0", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(StrToInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(Text, LowerCaseAndTrimTouchOnlyTheirCharacters) {
  // Only the ASCII letters change: the byte 0xC4 stays as it is, so "\xC4" and "\xE4" differ.
  EXPECT_EQ(LowerCase("ReqType=\xC4Z"), "reqtype=\xC4z");
  EXPECT_TRUE(EqualsIgnoringAsciiCase("HOME", "home"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("\xC4", "\xE4"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("home", "home "));
  // The seven bytes are NUL, tab, space, '6', space, 0x01 and space, and every byte except '6' is
  // trimmed; 0x7F is kept.
  EXPECT_EQ(Trim(std::string("\0\t 6 \x01\x20", 7)), "6");
  EXPECT_EQ(Trim(" a b "), "a b");
  EXPECT_EQ(Trim("\x7F"), "\x7F");
}

}  // namespace
}  // namespace platform
