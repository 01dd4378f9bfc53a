/*
 * Tests query decoding, option parsing and the page check against tables of inputs and expected
 * outputs, each failure reporting its input.
 */
#include "counter/request.h"

#include <gtest/gtest.h>

namespace counter {
namespace {

using namespace counter_options;

// "%4" and "%zz1" lack two hex digits after "%", so they come back unchanged, while "%00" yields a
// zero byte.
TEST(DecodeQueryValue, DecodesPlusAndHexAndKeepsStrayPercent) {
  const struct { const char* in; std::string out; } cases[] = {
      {"Times+New+Roman", "Times New Roman"},
      {"%23FF0000", "#FF0000"},
      {"a%3bb%3Dc", "a;b=c"},
      {"100%", "100%"},
      {"%4", "%4"},
      {"%zz1", "%zz1"},
      {"%00x", std::string("\0x", 2)},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeQueryValue(c.in), c.out) << c.in;
}

TEST(ParseQuery, ReadsTheBuildersUrlQuery) {
  CounterRequest r = ParseQuery(
      "page=home&charlength=6&leadingchar=*&bmp=x&face=Times+New+Roman&ptsize=12&textcolor=%23800000"
      "&bold=off&align=left&bgcolor=yellow&border=2&style=3");
  ASSERT_TRUE(r.page);
  EXPECT_EQ(*r.page, "home");
  EXPECT_EQ(r.image[kCharlength], "6");
  EXPECT_EQ(r.image[kLeadingchar], "*");
  EXPECT_EQ(r.image[kBmp], "x");
  EXPECT_EQ(r.image[kFace], "Times New Roman");
  EXPECT_EQ(r.image[kPtsize], "12");
  EXPECT_EQ(r.image[kTextcolor], "#800000");
  EXPECT_EQ(r.image[kBold], "off");
  EXPECT_EQ(r.image[kAlign], "left");
  EXPECT_EQ(r.image[kBgcolor], "yellow");
  EXPECT_EQ(r.image[kBorder], "2");
  EXPECT_EQ(r.image[kStyle], "3");
}

TEST(ParseQuery, FirstOccurrenceWinsAndOddPiecesAreSkipped) {
  // The empty piece and "junk" have no "=" and are skipped, "page=" sets an empty page, the later
  // "page" and "face" are ignored, and "PAGE" and the empty name match no option.
  CounterRequest r = ParseQuery("&junk&page=&page=second&PAGE=upper&face=A&face=B&=x&unknown=1");
  ASSERT_TRUE(r.page);
  EXPECT_EQ(*r.page, "");
  EXPECT_EQ(r.image[kFace], "A");
  EXPECT_FALSE(ParseQuery("").page);
  // Only "page" in exact case fills the page, so "Page" leaves it absent.
  EXPECT_FALSE(ParseQuery("Page=home&face=x").page);
}

TEST(StorablePage, RefusesWhatWouldBreakTheFiles) {
  // An empty or blank-only page is refused, but blanks around a name are not; bytes above 0x7F
  // pass, so UTF-8 is kept, and 200 bytes is the longest reference accepted.
  const struct { std::string page; bool ok; } cases[] = {
      {"home", true},
      {"", false},
      {" ", false},
      {"   ", false},
      {" home ", true},
      {"/docs/a page.htm", true},
      {"caf\xc3\xa9", true},
      {"a=b", false},
      {"a;b", false},
      {"a\r\nb", false},
      {"a\nb", false},
      {std::string("a\0b", 3), false},
      {"tab\there", false},
      {std::string(200, 'x'), true},
      {std::string(201, 'x'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(StorablePage(c.page), c.ok) << c.page;
}

}  // namespace
}  // namespace counter
