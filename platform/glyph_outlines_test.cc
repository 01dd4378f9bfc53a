/*
 * Checks font lookup against a folder of chosen DejaVu files, and checks glyph loading straight
 * from file paths. The fixture links each chosen file under its own name and then pins the folder
 * before FindFontFace runs. The LoadGlyphOutlines tests skip fontconfig and use face index 0.
 */
#include "platform/glyph_outlines.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "tests/support/pinned_fonts.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Font files of fonts-dejavu-core, which scripts/install-deps installs.
const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const kSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

// A font set of the chosen files, each linked under its own name.
struct PinnedFonts : ::testing::Test {
  void Pin(std::initializer_list<const char*> files) {
    for (const char* file : files) fonts.Link(file, fs::path(file).filename());
    fonts.PinFolder();
  }
  testsupport::PinnedFonts fonts;
};

TEST_F(PinnedFonts, FindsTheFamilysFileAndItsBoldStyleWhereThereIsOne) {
  Pin({kSans, kSansBold, kSerif});
  // Each case gives the family and bold asked for, whether a face must be found, and the file name
  // and bold_style expected. DejaVu Sans Mono is installed but not pinned, so it must not be
  // found.
  const struct { const char* family; bool bold; bool found; const char* file; bool bold_style; } cases[] = {
      {"DejaVu Sans", false, true, "DejaVuSans.ttf", false},
      {"dejavu SANS", false, true, "DejaVuSans.ttf", false},
      {"DejaVu Sans", true, true, "DejaVuSans-Bold.ttf", true},
      {"DejaVu Serif", true, true, "DejaVuSerif.ttf", false},  // no bold file pinned
      {"DejaVu Sans Mono", false, false, "", false},            // installed elsewhere, not here
      {"Nowhere Grotesk", false, false, "", false},
  };
  for (const auto& c : cases) {
    FontFace face;
    ASSERT_EQ(FindFontFace(c.family, c.bold, &face), c.found) << c.family;
    if (!c.found) continue;
    // Only the file name is compared, not the folder the face was found in.
    EXPECT_EQ(fs::path(face.file).filename(), c.file) << c.family;
    EXPECT_EQ(face.bold_style, c.bold_style) << c.family;
  }
}

FaceOutlines Load(const char* file, int px, bool embolden, std::string_view characters) {
  FaceOutlines outlines;
  std::string err;
  // Uses face index 0 and no bold style. A failure is reported with err, and the test goes on.
  EXPECT_TRUE(LoadGlyphOutlines({file, 0, false}, px, embolden, characters, &outlines, &err)) << err;
  return outlines;
}

TEST(LoadGlyphOutlines, TwoFacesGiveDifferentOutlines) {
  const FaceOutlines sans = Load(kSans, 20, false, "0123456789?");
  const FaceOutlines serif = Load(kSerif, 20, false, "0123456789?");
  ASSERT_EQ(sans.glyphs.size(), 11u);
  ASSERT_EQ(serif.glyphs.size(), 11u);
  for (size_t i = 0; i < sans.glyphs.size(); ++i) {
    EXPECT_EQ(sans.glyphs[i].character, "0123456789?"[i]);
    // Every path starts with a move and ends with the Z that LoadGlyphOutlines adds.
    EXPECT_EQ(sans.glyphs[i].path.rfind("M", 0), 0u) << sans.glyphs[i].path;
    EXPECT_EQ(sans.glyphs[i].path.back(), 'Z');
    EXPECT_NE(sans.glyphs[i].path, serif.glyphs[i].path) << sans.glyphs[i].character;
  }
  // DejaVu's figures are 0.636 em wide and stand 0.729 em high.
  EXPECT_NEAR(sans.glyphs[0].advance, 12.72, 0.01);
  EXPECT_NEAR(sans.top, 14.6, 0.3);
}

TEST(LoadGlyphOutlines, SizeScalesAndEmboldenThickens) {
  const GlyphOutline small = Load(kSans, 10, false, "8").glyphs.at(0);
  const GlyphOutline large = Load(kSans, 40, false, "8").glyphs.at(0);
  const GlyphOutline bold = Load(kSans, 10, true, "8").glyphs.at(0);
  // Unhinted advances scale linearly with size, and emboldening at 10 px adds the 1/24 em
  // strength, 10/24 px.
  EXPECT_NEAR(large.advance, 4 * small.advance, 0.01);
  EXPECT_NE(large.path, small.path);
  EXPECT_NEAR(bold.advance, small.advance + 10 / 24.0, 0.05);
  EXPECT_NE(bold.path, small.path);
}

TEST(LoadGlyphOutlines, RepeatedCharactersAreLoadedOnce) {
  // "1011" holds only two distinct characters.
  EXPECT_EQ(Load(kSans, 12, false, "1011").glyphs.size(), 2u);
}

TEST(LoadGlyphOutlines, AFileThatIsNoFontFails) {
  FaceOutlines outlines;
  std::string err;
  EXPECT_FALSE(LoadGlyphOutlines({"/etc/hostname", 0, false}, 12, false, "1", &outlines, &err));
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(LoadGlyphOutlines({"/nonexistent/font.ttf", 0, false}, 12, false, "1", &outlines, &err));
}

}  // namespace
}  // namespace platform
