#include "counter_options/counter_options.h"

#include <gtest/gtest.h>

namespace counter_options {
namespace {

// A template placeholder is known by the letters after "%%", ignoring
// case, so no name may begin another; a query name may hold no "=", "&"
// or blank.
TEST(CounterOptions, NamesAreFoundAndNoneBeginsAnother) {
  for (const OptionRow& row : kOptions) {
    EXPECT_EQ(FindOption(row.name), &row) << row.name;
    EXPECT_EQ(row.name.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string_view::npos) << row.name;
    for (const OptionRow& other : kOptions)
      if (&other != &row) EXPECT_FALSE(other.name.starts_with(row.name)) << row.name << " " << other.name;
  }
  for (std::string_view name : {"", "Page", "page=", "pag", "html", "styles"})
    EXPECT_EQ(FindOption(name), nullptr) << name;
}

// The tag is written in the table's order: page first, and style before
// the font options, which are read only when style is "0".
TEST(CounterOptions, TableIsInTheTagsOrder) {
  EXPECT_EQ(kOptions[0].in_tag, InTag::kAlways);
  for (const OptionRow& row : kOptions) {
    if (row.in_tag == InTag::kAlways) EXPECT_EQ(row.option, kPage) << row.name;
    if (row.in_tag == InTag::kFont) EXPECT_GT(row.option, kStyle) << row.name;
  }
}

// What the counter draws with: each value its check accepts, normalised,
// the default for anything else; a default is itself accepted.
TEST(CounterOptions, CounterValuesAreCheckedOrDefault) {
  const struct { Option option; std::string_view value, used; } cases[] = {
      {kCharlength, "5", "5"},      {kCharlength, "20", "20"},    {kCharlength, "21", "0"},
      {kCharlength, "007", "7"},    {kCharlength, "-1", "0"},     {kCharlength, "1234567890", "0"},
      {kCharlength, "", "0"},       {kLeadingchar, "*x", "*"},    {kLeadingchar, " ", " "},
      {kLeadingchar, "\x7f", "0"},  {kLeadingchar, "\xc3\xa9", "0"}, {kLeadingchar, "\t", "0"},
      {kLeadingchar, "", "0"},      {kStyle, "1", "1"},           {kStyle, "3", "3"},
      {kStyle, "4", "0"},           {kStyle, "01", "0"},          {kStyle, "", "0"},
      {kFace, "DejaVu Serif", "DejaVu Serif"}, {kFace, "a<b", "DejaVu Sans"}, {kFace, "", "DejaVu Sans"},
      {kFace, std::string_view("x\0y", 3), "DejaVu Sans"},
      {kPtsize, "6", "6"},          {kPtsize, "72", "72"},        {kPtsize, "5", "16"},
      {kPtsize, "73", "16"},        {kPtsize, "12px", "16"},      {kTextcolor, "#FF0000", "#ff0000"},
      {kTextcolor, "AbC", "#abc"},  {kTextcolor, "Navy", "navy"}, {kTextcolor, "#ff00", "#000000"},
      {kTextcolor, "red;x", "#000000"}, {kBgcolor, "", "#ffffff"},
      {kBgcolor, "abcdefghijklmnopqrstu", "#ffffff"}, {kBold, "On", "on"}, {kBold, "OFF", "off"},
      {kBold, "yes", "off"},        {kAlign, "Left", "left"},     {kAlign, "CENTER", "center"},
      {kAlign, "middle", "right"},  {kBorder, "10", "10"},        {kBorder, "11", "0"},
      {kBmp, "sky.png", "sky.png"}, {kPage, "home", "home"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CounterValue(c.option, c.value), c.used) << kOptions[c.option].name << " " << c.value;
  for (const OptionRow& row : kOptions)
    EXPECT_EQ(CounterValue(row.option, row.counter_default), row.counter_default) << row.name;
}

TEST(CounterOptions, CounterNumbersAreInRangeOrDefault) {
  const struct { Option option; std::string_view value; int used; } cases[] = {
      {kPtsize, "24", 24}, {kPtsize, "", 16},  {kPtsize, "99999999999", 16}, {kBorder, "3", 3},
      {kBorder, "x", 0},   {kCharlength, "20", 20}, {kCharlength, "1.5", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CounterNumber(c.option, c.value), c.used) << c.value;
}

}  // namespace
}  // namespace counter_options
