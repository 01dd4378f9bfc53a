/*
 * Tests the whole image path. Most tests render with made-up outlines whose paths carry each
 * character's code, so that Drawn can read back which characters were drawn and
 * ExpectOnlyOwnMarkup can check that nothing from the options becomes markup. The PinnedFonts
 * fixture points fontconfig at copies of two faces in a temporary folder, to test real outlines,
 * the fallback face, and how long the glyph cache file stays valid.
 */
#include "counter/image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sys/stat.h>

#include "counter/image_look.h"

namespace counter {
namespace {

using namespace counter_options;

namespace fs = std::filesystem;

// Stand-in outlines: every glyph 10 pixels wide, its path naming its
// character's code, so that a test can read back what was drawn.
platform::FaceOutlines FakeOutlines() {
  platform::FaceOutlines outlines;
  outlines.top = 14;
  // '?', '*', '<' and '&' are included so that padding characters and hostile leading characters
  // have outlines too.
  for (char c : std::string("0123456789?*<&")) {
    // For example, '7' (code 55) gets the path "M0 0L55 0Z".
    outlines.glyphs.push_back({c, 10, "M0 0L" + std::to_string(static_cast<unsigned char>(c)) + " 0Z"});
  }
  return outlines;
}

std::string Render(std::string_view shown, const ImageOptions& options) {
  return RenderCounterImage(shown, options, FakeOutlines());
}

// The attribute value of the first element with that attribute.
std::string Attribute(const std::string& svg, const std::string& name) {
  std::smatch m;
  // The leading space keeps "width" from matching inside "stroke-width"; the match is the first in
  // document order, which is the svg element's own attribute.
  if (!std::regex_search(svg, m, std::regex(" " + name + "=\"([^\"]*)\""))) return "<none>";
  return m[1];
}

// The characters drawn, in the order of their paths.
std::string Drawn(const std::string& svg) {
  std::string drawn;
  // Only the made-up glyph paths match, so the background and the frame do not add to the result.
  std::regex path(" d=\"M0 0L([0-9]+) 0Z\"");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path); it != std::sregex_iterator(); ++it)
    drawn += static_cast<char>(std::stoi((*it)[1]));
  return drawn;
}

std::string Title(const std::string& svg) {
  std::smatch m;
  return std::regex_search(svg, m, std::regex("<title>([^<]*)</title>")) ? std::string(m[1]) : "<none>";
}

// Every "<" opens one of the drawing's own elements, every attribute value
// is quoted without a quote inside, nothing is left to be drawn in a font,
// and the document closes once.
void ExpectOnlyOwnMarkup(const std::string& svg, const std::string& context) {
  // Removes each well-formed tag of the six allowed element names, with quoted attribute values
  // free of quotes and angle brackets; any '<', '>' or '"' left over came from somewhere else,
  // while escaped text such as "&lt;" remains and passes.
  std::regex tag("<(/?)(svg|title|rect|image|g|path)((?: [A-Za-z:-]+=\"[^\"<>]*\")*)(/?)>");
  std::string rest = std::regex_replace(svg, tag, "");
  EXPECT_EQ(rest.find('<'), std::string::npos) << context << "\n" << svg;
  EXPECT_EQ(rest.find('>'), std::string::npos) << context << "\n" << svg;
  EXPECT_EQ(rest.find('"'), std::string::npos) << context << "\n" << svg;
  // No "font" anywhere, so there is no font attribute, font face or text element to be drawn by
  // the viewer's fonts.
  EXPECT_EQ(svg.find("font"), std::string::npos) << context << "\n" << svg;
  EXPECT_EQ(svg.find("<text"), std::string::npos) << context << "\n" << svg;
  EXPECT_EQ(svg.rfind("<svg ", 0), 0u) << context;
  // The closing tag must be followed by exactly one character, so nothing can be appended after
  // the document.
  EXPECT_EQ(svg.find("</svg>"), svg.size() - 7) << context;
}

TEST(PaddedCount, PadsToCharlengthWithTheLeadingCharacter) {
  // The cases cover the first character of a longer leadingchar, charlength values that are
  // invalid or above the maximum of 20 (no padding), and control or non-ASCII leading characters
  // replaced by "0".
  const struct { const char* count, *charlength, *leadingchar, *shown; } cases[] = {
      {"42", "", "", "42"},
      {"42", "6", "", "000042"},
      {"42", "6", "*", "****42"},
      {"42", "6", "xy", "xxxx42"},
      {"42", "6", " ", "    42"},
      {"1234567", "3", "", "1234567"},
      {"42", "abc", "", "42"},
      {"42", "-5", "", "42"},
      {"42", "21", "", "42"},
      {"42", "20", "", "00000000000000000042"},
      {"42", "4", "\x01", "0042"},
      {"42", "4", "\xc3\xa9", "0042"},
      {"?", "3", "", "00?"},
  };
  for (const auto& c : cases) {
    ImageOptions o;
    o[kCharlength] = c.charlength;
    o[kLeadingchar] = c.leadingchar;
    EXPECT_EQ(PaddedCount(c.count, o), c.shown) << c.count << " " << c.charlength << " " << c.leadingchar;
  }
}

TEST(LookFor, TakesTheFontOptionsOfStyleZero) {
  // Bold takes "On" and "ON" as on; out-of-range sizes 5 and 73, and a face with a quote in it,
  // fall back to 21 px and kDefaultFamily.
  const struct { const char* face, *ptsize, *bold, *family; int px; bool is_bold; } cases[] = {
      {"DejaVu Serif", "24", "On", "DejaVu Serif", 32, true},
      {"", "", "", kDefaultFamily, 21, false},
      {"Bad\"Face", "5", "yes", kDefaultFamily, 21, false},
      {"Liberation Mono", "73", "off", "Liberation Mono", 21, false},
      {"x", "6", "ON", "x", 8, true},
  };
  for (const auto& c : cases) {
    ImageOptions o;
    o[kFace] = c.face;
    o[kPtsize] = c.ptsize;
    o[kBold] = c.bold;
    const Look look = LookFor(o);
    EXPECT_EQ(look.family, c.family) << c.face;
    EXPECT_EQ(look.font_px, c.px) << c.ptsize;
    EXPECT_EQ(look.bold, c.is_bold) << c.bold;
  }
}

TEST(RenderCounterImage, HonoursTheBuildersOptions) {
  ImageOptions o;
  o[kFace] = "DejaVu Serif";
  o[kPtsize] = "24";
  o[kTextcolor] = "#FF0000";
  // A colour without "#" is accepted and written with one, and the upper-case text colour is
  // written in lower case.
  o[kBgcolor] = "ffff00";
  o[kBold] = "On";
  o[kAlign] = "left";
  o[kBorder] = "3";
  o[kCharlength] = "5";
  std::string svg = Render("17", o);
  ExpectOnlyOwnMarkup(svg, "options");
  // charlength 5 pads "17" to "00017", and the title shows the padded text too.
  EXPECT_EQ(Drawn(svg), "00017");
  EXPECT_EQ(Title(svg), "00017");
  EXPECT_NE(svg.find("fill=\"#ffff00\""), std::string::npos);
  EXPECT_NE(svg.find("<g fill=\"#ff0000\">"), std::string::npos);
  EXPECT_NE(svg.find("stroke-width=\"3\""), std::string::npos);
  // These are only lower bounds, since the size depends on the made-up glyph widths.
  EXPECT_GT(std::stoi(Attribute(svg, "width")), 50);
  EXPECT_GT(std::stoi(Attribute(svg, "height")), 30);
}

TEST(RenderCounterImage, OutOfRangeOrMalformedValuesFallBackToDefaults) {
  ImageOptions plain;
  const std::string defaults = Render("5", plain);
  // Each bad value must give output identical to giving no options, so a fallback is always to the
  // default and never to some nearby value.
  for (const char* ptsize : {"0", "5", "73", "12px", "-12", "99999999999"}) {
    ImageOptions o;
    o[kPtsize] = ptsize;
    EXPECT_EQ(Render("5", o), defaults) << ptsize;
  }
  for (const char* colour : {"#12", "#12345g", "red blue", "url(#x)", "#ff0000;x", "rgb(1,2,3)"}) {
    ImageOptions o;
    o[kTextcolor] = colour;
    o[kBgcolor] = colour;
    EXPECT_EQ(Render("5", o), defaults) << colour;
  }
  for (const char* border : {"11", "-1", "x", "1.5"}) {
    ImageOptions o;
    o[kBorder] = border;
    EXPECT_EQ(Render("5", o), defaults) << border;
  }
}

TEST(RenderCounterImage, HostileValuesNeverAddMarkup) {
  const std::string hostile[] = {
      "\"><script>alert(1)</script>",
      "' onload='alert(1)",
      "</title><image href=x onerror=alert(1)/>",
      "a&b<c>d\"e'f",
      std::string("nul\0byte", 8),
      "\r\n\r\n<html>",
  };
  for (const std::string& value : hostile) {
    // Every option row gets the hostile value in turn; the kPage row has no image option, so its
    // value is rendered as the shown text instead.
    for (const OptionRow& row : kOptions) {
      ImageOptions o;
      std::string shown = "7";
      if (row.option == kPage) shown = value;  // the page's place: the shown text itself
      else o[row.option] = value;
      // Setting charlength on every other row makes padding run as well, so a hostile leadingchar
      // is also drawn.
      if (row.option != kCharlength) o[kCharlength] = "3";
      ExpectOnlyOwnMarkup(Render(shown, o), std::string(row.name) + ": " + value);
    }
  }
}

TEST(RenderCounterImage, ShownTextIsEscapedInTheTitleAndDrawnAsGlyphs) {
  ImageOptions o;
  o[kCharlength] = "4";
  o[kLeadingchar] = "<";
  const std::string svg = Render("&1", o);
  // "&1" is padded with '<' to "<<&1": the title holds it escaped, while the drawing has one glyph
  // per character, unescaped.
  EXPECT_EQ(Title(svg), "&lt;&lt;&amp;1");
  EXPECT_EQ(Drawn(svg), "<<&1");
}

TEST(RenderCounterImage, NonZeroStylesPickFixedLooks) {
  ImageOptions plain;
  plain[kFace] = "Courier";
  const std::string zero = Render("12", plain);
  std::set<std::string> looks;
  for (const char* style : {"1", "2", "3"}) {
    ImageOptions o = plain;
    o[kStyle] = style;
    std::string svg = Render("12", o);
    ExpectOnlyOwnMarkup(svg, style);
    EXPECT_EQ(Drawn(svg), "12") << style;
    // Each fixed look differs from style 0, even though every case carries the same face option.
    EXPECT_NE(svg, zero) << style;
    EXPECT_NE(LookFor(o).family, "Courier") << "a style ignores the face";
    looks.insert(svg);
  }
  // The three styles also differ from one another.
  EXPECT_EQ(looks.size(), 3u);
}

TEST(RenderCounterImage, StylesThatAreNotOursAreDrawnAsStyleZero) {
  ImageOptions plain;
  plain[kFace] = "Courier";
  plain[kTextcolor] = "#123456";
  const std::string zero = Render("12", plain);
  for (const char* style : {"", "0", "4", "00", " 1", "1 ", "fancy", "-1", "999"}) {
    // Only the exact values "1", "2" and "3" pick fixed looks; leading zeros, spaces, words,
    // negative and larger numbers all draw as style 0.
    ImageOptions o = plain;
    o[kStyle] = style;
    EXPECT_EQ(Render("12", o), zero) << style;
  }
}

// Drawing from real fonts, pinned by FONTCONFIG_FILE to copies of two
// DejaVu faces in a folder of the test's own (copies, so that the test can
// change a font file's change time).
struct PinnedFonts : ::testing::Test {
  fs::path dir;
  std::string saved;
  bool had_saved = false;

  // FONTCONFIG_FILE is saved here and restored in TearDown, so a later test sees the same setting
  // as before.
  void SetUp() override {
    char name[] = "/tmp/hc_counter_fonts_XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir = name;
    fs::create_directories(dir / "fonts");
    fs::create_directories(dir / "data");
    for (const char* file : {"DejaVuSans.ttf", "DejaVuSerif.ttf"}) {
      fs::path from = fs::path("/usr/share/fonts/truetype/dejavu") / file;
      ASSERT_TRUE(fs::exists(from)) << from << " is missing: run scripts/install-deps";
      fs::copy_file(from, dir / "fonts" / file);
    }
    // The configuration lists only the copied fonts folder and a cache folder inside the temporary
    // folder.
    std::ofstream(dir / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                                      << "<cachedir>" << (dir / "cache").string() << "</cachedir>\n"
                                      << "<dir>" << (dir / "fonts").string() << "</dir>\n"
                                      << "</fontconfig>\n";
    if (const char* value = std::getenv("FONTCONFIG_FILE")) {
      saved = value;
      had_saved = true;
    }
    ::setenv("FONTCONFIG_FILE", (dir / "fonts.conf").c_str(), 1);
  }
  void TearDown() override {
    if (had_saved) ::setenv("FONTCONFIG_FILE", saved.c_str(), 1);
    else ::unsetenv("FONTCONFIG_FILE");
    fs::remove_all(dir);
  }

  std::string Draw(const char* face, const std::string& cache = "") {
    ImageOptions o;
    o[kFace] = face;
    o[kCharlength] = "3";
    // An empty cache draws without a cache; charlength 3 shows "42" as "042".
    return DrawCounterImage("42", o, {cache, ""});
  }
  std::vector<fs::path> CacheFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir / "data")) files.push_back(entry.path());
    return files;
  }
};

TEST_F(PinnedFonts, TwoFacesDrawDifferentOutlinesAndNoText) {
  const std::string sans = Draw("DejaVu Sans");
  const std::string serif = Draw("DejaVu Serif");
  ExpectOnlyOwnMarkup(sans, "sans");
  ExpectOnlyOwnMarkup(serif, "serif");
  EXPECT_EQ(Title(sans), "042");
  const std::regex path("<path [^>]*d=\"M[^\"]+Z\"/>");
  // Three path elements, one for each shown character.
  EXPECT_EQ(std::distance(std::sregex_iterator(sans.begin(), sans.end(), path), std::sregex_iterator()), 3);
  EXPECT_NE(sans, serif);
}

TEST_F(PinnedFonts, AFaceThatIsNotInstalledIsDrawnInTheDefaultFace) {
  // A face that is not installed, and an empty face, must draw exactly as the default family does.
  EXPECT_EQ(Draw("Nowhere Grotesk"), Draw(kDefaultFamily));
  EXPECT_EQ(Draw(""), Draw(kDefaultFamily));
  EXPECT_NE(Draw("Nowhere Grotesk"), Draw("DejaVu Serif"));
}

TEST_F(PinnedFonts, OutlinesAreCachedUntilTheFontFileChanges) {
  const std::string cache = (dir / "data").string();
  const std::string drawn = Draw("DejaVu Serif", cache);
  EXPECT_EQ(drawn, Draw("DejaVu Serif"));
  std::vector<fs::path> files = CacheFiles();
  ASSERT_EQ(files.size(), 1u);

  // A planted mark in the cache file shows that the next image is drawn
  // from it and not from the font.
  std::string text;
  {
    std::ifstream in(files[0], std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::smatch first_path;
  ASSERT_TRUE(std::regex_search(text, first_path, std::regex("\tM[^\n]*")));
  // Replaces the first outline line of the cache file (a tab, then "M...") with a marker path.
  text.replace(static_cast<size_t>(first_path.position(0)), first_path.length(0), "\tM0 0L1 1Z");
  std::ofstream(files[0], std::ios::binary) << text;
  EXPECT_NE(Draw("DejaVu Serif", cache).find("d=\"M0 0L1 1Z\""), std::string::npos);

  // A new change time of the font file makes the cache stale: drawn from
  // the font again, and the file rewritten.
  ASSERT_EQ(::chmod((dir / "fonts" / "DejaVuSerif.ttf").c_str(), 0600), 0);
  // The chmod above changes the font file's change time without touching its content, so this draw
  // must ignore the planted mark; the second draw checks that the rewritten file gives the same
  // image, and the count checks that it replaced the old file.
  EXPECT_EQ(Draw("DejaVu Serif", cache), drawn);
  EXPECT_EQ(Draw("DejaVu Serif", cache), drawn);
  EXPECT_EQ(CacheFiles().size(), 1u);
}

TEST_F(PinnedFonts, EachFaceBoldnessAndSizeHasItsOwnCacheFile) {
  const std::string cache = (dir / "data").string();
  for (const char* bold : {"on", "off"})
    for (const char* ptsize : {"10", "20"})
      for (const char* face : {"DejaVu Sans", "DejaVu Serif"}) {
        ImageOptions o;
        o[kFace] = face;
        o[kBold] = bold;
        o[kPtsize] = ptsize;
        // Compares the uncached image with the first cached draw (which writes the file) and with
        // the second (which reads it).
        const std::string uncached = DrawCounterImage("7", o, {"", ""});
        EXPECT_EQ(DrawCounterImage("7", o, {cache, ""}), uncached);
        EXPECT_EQ(DrawCounterImage("7", o, {cache, ""}), uncached) << face << bold << ptsize;
      }
  // 2 faces × 2 boldnesses × 2 sizes = 8 cache files.
  EXPECT_EQ(CacheFiles().size(), 8u);
}

TEST_F(PinnedFonts, AFolderThatCannotBeWrittenOnlyMeansNoCache) {
  // A cache folder that does not exist gives the same image as drawing with no cache.
  EXPECT_EQ(Draw("DejaVu Sans", (dir / "missing").string()), Draw("DejaVu Sans"));
}

}  // namespace
}  // namespace counter
