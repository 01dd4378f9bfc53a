/*
 * Tests EnumTrueTypeFonts against fonts linked into a pinned folder, so the result does not depend
 * on the machine's installed fonts. It checks that names are appended after existing ones, that
 * renamed and multi-name TrueType faces give each of their family names, and that CFF, Type 1 or
 * no font directory add nothing.
 */
#include "platform/fonts.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "tests/support/pinned_fonts.h"

namespace platform {
namespace {

// Font files of Debian packages that scripts/install-deps installs.
const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
const char* const kDejaVuCondensed = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf";
const char* const kCffOpenType = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
const char* const kType1 = "/usr/share/fonts/type1/urw-base35/P052-Roman.t1";

struct PinnedFonts : ::testing::Test {
  testsupport::PinnedFonts fonts;
};

TEST_F(PinnedFonts, EveryFamilyNameOfTrueTypeFontsOnly) {
  fonts.Link(kDejaVuSans, "a.ttf");
  fonts.Link(kDejaVuSerif, "b.ttf");
  fonts.Link(kDejaVuCondensed, "c.ttf");
  fonts.Link(kCffOpenType, "d.otf");
  fonts.Link(kType1, "e.t1");
  fonts.PinFolder(fonts.Rename("a.ttf", {"Alpha", "Bravo"}) + fonts.Rename("b.ttf", {"zulu", "alpha"}));

  std::vector<std::string> names{"kept"};
  EnumTrueTypeFonts(names);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "kept");
  // A set is compared because names come in fontconfig's order and may repeat; the first element
  // is skipped as the one put in before the call.
  std::set<std::string> got(names.begin() + 1, names.end());
  // Both names of the condensed face; CFF and Type 1 faces are left out.
  EXPECT_EQ(got, (std::set<std::string>{"Alpha", "Bravo", "DejaVu Sans", "DejaVu Sans Condensed",
                                        "alpha", "zulu"}));
}

TEST_F(PinnedFonts, NoFontDirectoryGivesNoNames) {
  fonts.Link(kDejaVuSans, "a.ttf");
  fonts.Pin("");
  std::vector<std::string> names;
  EnumTrueTypeFonts(names);
  EXPECT_TRUE(names.empty());
}

TEST_F(PinnedFonts, OnlyNonTrueTypeFontsGiveNoNames) {
  fonts.Link(kCffOpenType, "d.otf");
  fonts.Link(kType1, "e.t1");
  fonts.PinFolder();
  std::vector<std::string> names;
  EnumTrueTypeFonts(names);
  EXPECT_TRUE(names.empty());
}

}  // namespace
}  // namespace platform
