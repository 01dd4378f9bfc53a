/*
 * Checks how a named field's value is found in request data and decoded, with "+" read as a space
 * and "%" escapes read through HexValue, in both quoting modes. In Quoted mode a value opened by a
 * quote runs to the matching quote, while Plain mode ends it at "&". FindFieldValue gives the
 * still-encoded value as a view into the data, and AppendDecodedValue decodes that view onto a
 * string; the table checks that the two together agree with GetFieldValue.
 */
#include "cgitools/field_lookup.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace cgitools {
namespace {

// One row serves both modes: viewer_value is expected under Quoting::Quoted and builder_value
// under Quoting::Plain, and they differ only for values that open with a quote.
struct Case {
  std::string data, name;
  bool found;
  std::string viewer_value, builder_value;
};

TEST(GetFieldValue, TableOfCasesInBothVariants) {
  // For "a=%zz", HexValue("zz") is 323, and its low byte, 323 - 256 = 67, is "C".
  const Case cases[] = {
      {"reqtype=viewlog", "reqtype=", true, "viewlog", "viewlog"},
      {"day=&reqtype=daystat", "day=", true, "", ""},
      {"reqtype=viewlog", "day=", false, "", ""},
      {"ReqType=ViewLog", "reqtype=", true, "ViewLog", "ViewLog"},
      {"homepage=a&page=b", "page=", true, "a", "a"},
      {"x=page=1&page=2", "page=", true, "1", "1"},
      {"face=Times+New+Roman", "face=", true, "Times New Roman", "Times New Roman"},
      {"a=50%25+off%21", "a=", true, "50% off!", "50% off!"},
      {"a=%2B", "a=", true, "+", "+"},
      {"a=%zz", "a=", true, "C", "C"},
      {"a=%4&b=1", "a=", true, "\x04" "b=1", "\x04" "b=1"},
      {"a=% 4x", "a=", true, "\x04x", "\x04x"},
      {"page='a&b'&x=1", "page=", true, "a&b", "'a"},
      {"page='abc", "page=", true, "abc", "'abc"},
      {"page=''", "page=", true, "", "''"},
      {"page=\"q&r\"", "page=", true, "q&r", "\"q"},
      {std::string("a=xy\0z&b", 8), "a=", true, "xy", "xy"},
      {"a=b", "", false, "", ""},
      {"a=1%", "a=", true, std::string("1\0", 2), std::string("1\0", 2)},
      {"a=1%4", "a=", true, "1\x04", "1\x04"},
      {"a=%41%42", "a=", true, "AB", "AB"},
  };
  for (const Case& c : cases) {
    // The stale text shows that the output is overwritten; a field that is not found leaves it
    // empty.
    std::string value = "stale";
    EXPECT_EQ(GetFieldValue(c.data, c.name, value, Quoting::Quoted), c.found) << c.data;
    EXPECT_EQ(value, c.viewer_value) << c.data;
    value = "stale";
    EXPECT_EQ(GetFieldValue(c.data, c.name, value, Quoting::Plain), c.found) << c.data;
    EXPECT_EQ(value, c.builder_value) << c.data;
    // Where the value stands decodes to the same value, and lies in data.
    for (auto [quoting, expected] : {std::pair{Quoting::Quoted, c.viewer_value},
                                     std::pair{Quoting::Plain, c.builder_value}}) {
      const std::optional<std::string_view> encoded = FindFieldValue(c.data, c.name, quoting);
      ASSERT_EQ(encoded.has_value(), c.found) << c.data;
      if (!encoded) continue;
      // Both bounds together show that the encoded value points into c.data rather than into a
      // copy.
      EXPECT_GE(encoded->data(), c.data.data()) << c.data;
      EXPECT_LE(encoded->data() + encoded->size(), c.data.data() + c.data.size()) << c.data;
      // The prefix must survive, because AppendDecodedValue appends and does not replace.
      std::string decoded = "kept ";
      AppendDecodedValue(decoded, *encoded);
      EXPECT_EQ(decoded, "kept " + expected) << c.data;
    }
  }
}

// Where a value ends: at its end mark or a zero byte, never inside an
// escape, and at the data's end when an escape is cut off.
TEST(FindFieldValue, EncodedValueEnds) {
  const struct {
    std::string data, name;
    Quoting quoting;
    std::string encoded;
  } cases[] = {
      {"a=x+y%21&b=1", "a=", Quoting::Plain, "x+y%21"},
      {"a=%4&b=1", "a=", Quoting::Plain, "%4&b=1"},
      {"a=1%", "a=", Quoting::Plain, "1%"},
      {"a=1%4", "a=", Quoting::Plain, "1%4"},
      {std::string("a=xy\0z", 6), "a=", Quoting::Plain, "xy"},
      {"page='a&b'&x=1", "page=", Quoting::Quoted, "a&b"},
      {"page='a&b'&x=1", "page=", Quoting::Plain, "'a"},
      {"page='a%27b'", "page=", Quoting::Quoted, "a%27b"},
      {"page=\"x%22\"y\"", "page=", Quoting::Quoted, "x%22"},
  };
  for (const auto& c : cases) {
    const std::optional<std::string_view> encoded = FindFieldValue(c.data, c.name, c.quoting);
    ASSERT_TRUE(encoded) << c.data;
    EXPECT_EQ(*encoded, c.encoded) << c.data;
  }
}

// A name hidden in another field's value makes both values nearly the whole
// request; the values found are places in it, not copies.
TEST(FindFieldValue, OverlappingFieldsShareTheRequest) {
  // "charlength=" sits inside the value of "page=", and "border=" sits inside both, so all three
  // values run to the end of the data.
  const std::string data = "style=0&page=charlength=border=" + std::string(1000, 'a');
  for (const char* name : {"page=", "charlength=", "border="}) {
    const std::optional<std::string_view> encoded = FindFieldValue(data, name, Quoting::Plain);
    ASSERT_TRUE(encoded) << name;
    EXPECT_EQ(encoded->data() + encoded->size(), data.data() + data.size()) << name;
  }
  // The value of "charlength=" is "border=" (7 bytes) followed by the 1000 'a', which gives 1007.
  EXPECT_EQ(FindFieldValue(data, "charlength=", Quoting::Plain)->size(), 1007u);
}

// For a letter, the low four bits plus nine: 'z' gives 10 + 9 = 19, so "zz" is 19 * 16 + 19 = 323,
// and 'G' gives 7 + 9 = 16, so "G0" is 256.
TEST(HexValue, LettersCountTheirLowBitsPlusNine) {
  EXPECT_EQ(HexValue("41"), 0x41u);
  EXPECT_EQ(HexValue("fF"), 255u);
  EXPECT_EQ(HexValue("G0"), 16u * 16u);
  EXPECT_EQ(HexValue("zz"), 323u);
  EXPECT_EQ(HexValue(" 4"), 4u);
  EXPECT_EQ(HexValue("-1"), 0u);
  EXPECT_EQ(HexValue(""), 0u);
}

}  // namespace
}  // namespace cgitools
