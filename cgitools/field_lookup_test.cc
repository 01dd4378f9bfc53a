#include "cgitools/field_lookup.h"

#include <gtest/gtest.h>

namespace cgitools {
namespace {

struct Case {
  std::string data, name;
  bool found;
  std::string viewer_value, builder_value;
};

TEST(GetFieldValue, TableOfCasesInBothVariants) {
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
    std::string value = "stale";
    EXPECT_EQ(GetFieldValue(c.data, c.name, value, Quoting::Quoted), c.found) << c.data;
    EXPECT_EQ(value, c.viewer_value) << c.data;
    value = "stale";
    EXPECT_EQ(GetFieldValue(c.data, c.name, value, Quoting::Plain), c.found) << c.data;
    EXPECT_EQ(value, c.builder_value) << c.data;
  }
}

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
