#include "platform/fonts.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Font files of Debian packages that scripts/install-deps installs.
const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
const char* const kDejaVuCondensed = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf";
const char* const kCffOpenType = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
const char* const kType1 = "/usr/share/fonts/type1/urw-base35/P052-Roman.t1";

// A font set pinned by FONTCONFIG_FILE: links to chosen font files in a
// directory of its own, a cache of its own, and scan rules that rename
// families so that the names are known.
struct PinnedFonts : ::testing::Test {
  fs::path dir;
  std::string saved;
  bool had_saved = false;

  void SetUp() override {
    char name[] = "/tmp/hc_fonts_XXXXXX";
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

  void Link(const char* file, const std::string& as) {
    ASSERT_TRUE(fs::exists(file)) << file << " is missing: run scripts/install-deps";
    fs::create_symlink(file, dir / "fonts" / as);
  }
  // Gives the font linked as `as` exactly these family names.
  std::string Rename(const std::string& as, const std::vector<std::string>& families) {
    std::string edit = "<match target=\"scan\"><test name=\"file\"><string>" +
                       (dir / "fonts" / as).string() +
                       "</string></test><edit name=\"family\" mode=\"assign_replace\">";
    for (const std::string& family : families) edit += "<string>" + family + "</string>";
    return edit + "</edit></match>\n";
  }
  void Pin(const std::string& body) {
    std::ofstream(dir / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                                      << "<cachedir>" << (dir / "cache").string() << "</cachedir>\n"
                                      << body << "</fontconfig>\n";
    ::setenv("FONTCONFIG_FILE", (dir / "fonts.conf").c_str(), 1);
  }
};

TEST_F(PinnedFonts, EveryFamilyNameOfTrueTypeFontsOnly) {
  Link(kDejaVuSans, "a.ttf");
  Link(kDejaVuSerif, "b.ttf");
  Link(kDejaVuCondensed, "c.ttf");
  Link(kCffOpenType, "d.otf");
  Link(kType1, "e.t1");
  Pin("<dir>" + (dir / "fonts").string() + "</dir>\n" + Rename("a.ttf", {"Alpha", "Bravo"}) +
      Rename("b.ttf", {"zulu", "alpha"}));

  std::vector<std::string> names{"kept"};
  EnumTrueTypeFonts(names);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "kept");
  std::set<std::string> got(names.begin() + 1, names.end());
  // Both names of the condensed face; CFF and Type 1 faces are left out.
  EXPECT_EQ(got, (std::set<std::string>{"Alpha", "Bravo", "DejaVu Sans", "DejaVu Sans Condensed",
                                        "alpha", "zulu"}));
}

TEST_F(PinnedFonts, NoFontDirectoryGivesNoNames) {
  Link(kDejaVuSans, "a.ttf");
  Pin("");
  std::vector<std::string> names;
  EnumTrueTypeFonts(names);
  EXPECT_TRUE(names.empty());
}

TEST_F(PinnedFonts, OnlyNonTrueTypeFontsGiveNoNames) {
  Link(kCffOpenType, "d.otf");
  Link(kType1, "e.t1");
  Pin("<dir>" + (dir / "fonts").string() + "</dir>\n");
  std::vector<std::string> names;
  EnumTrueTypeFonts(names);
  EXPECT_TRUE(names.empty());
}

}  // namespace
}  // namespace platform
