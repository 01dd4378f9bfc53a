#include "platform/glyph_outlines.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Font files of fonts-dejavu-core, which scripts/install-deps installs.
const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const kSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

// A font set pinned by FONTCONFIG_FILE: links to chosen font files in a
// directory of its own, with a cache of its own.
struct PinnedFonts : ::testing::Test {
  fs::path dir;
  std::string saved;
  bool had_saved = false;

  void SetUp() override {
    char name[] = "/tmp/hc_glyphs_XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir = name;
    fs::create_directories(dir / "fonts");
    if (const char* value = std::getenv("FONTCONFIG_FILE")) {
      saved = value;
      had_saved = true;
    }
  }
  void TearDown() override {
    if (had_saved) ::setenv("FONTCONFIG_FILE", saved.c_str(), 1);
    else ::unsetenv("FONTCONFIG_FILE");
    fs::remove_all(dir);
  }
  void Pin(std::initializer_list<const char*> files) {
    for (const char* file : files) {
      ASSERT_TRUE(fs::exists(file)) << file << " is missing: run scripts/install-deps";
      fs::create_symlink(file, dir / "fonts" / fs::path(file).filename());
    }
    std::ofstream(dir / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                                      << "<cachedir>" << (dir / "cache").string() << "</cachedir>\n"
                                      << "<dir>" << (dir / "fonts").string() << "</dir>\n"
                                      << "</fontconfig>\n";
    ::setenv("FONTCONFIG_FILE", (dir / "fonts.conf").c_str(), 1);
  }
};

TEST_F(PinnedFonts, FindsTheFamilysFileAndItsBoldStyleWhereThereIsOne) {
  Pin({kSans, kSansBold, kSerif});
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
    EXPECT_EQ(fs::path(face.file).filename(), c.file) << c.family;
    EXPECT_EQ(face.bold_style, c.bold_style) << c.family;
  }
}

FaceOutlines Load(const char* file, int px, bool embolden, std::string_view characters) {
  FaceOutlines outlines;
  std::string err;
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
  EXPECT_NEAR(large.advance, 4 * small.advance, 0.01);
  EXPECT_NE(large.path, small.path);
  EXPECT_NEAR(bold.advance, small.advance + 10 / 24.0, 0.05);
  EXPECT_NE(bold.path, small.path);
}

TEST(LoadGlyphOutlines, RepeatedCharactersAreLoadedOnce) {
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
