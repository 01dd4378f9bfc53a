/*
 * Tests the glyph cache on a copy of a DejaVu Sans font in a fresh temporary directory, with
 * outlines loaded for the digits and a question mark. The cases cover a round trip through a file,
 * staleness after the font's change time moves or the font is removed, a distinct file name per
 * key, refusal for another key or a missing character, refusal of every truncation, of markup in
 * path data and of implausible sizes, and no cache through a symlink or in a missing folder.
 */
#include "platform/glyph_cache.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct GlyphCache : ::testing::Test {
  fs::path dir;
  // Bold at 21 px; each other key in these tests changes exactly one of the three parts.
  GlyphCacheKey key{"DejaVu Sans", true, 21};
  CachedFace cached;

  void SetUp() override {
    char name[] = "/tmp/hc_glyph_cache_XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir = name;
    // A copy of a font of our own, whose change time the test can move.
    fs::copy_file(kSans, dir / "face.ttf");
    // Face index 0 in the regular style; the stamp taken next is the one a later read must still
    // find on this file.
    cached.face = {(dir / "face.ttf").string(), 0, false};
    ASSERT_TRUE(StampOf(cached.face.file, &cached.stamp));
    cached.embolden = true;
    std::string err;
    ASSERT_TRUE(LoadGlyphOutlines(cached.face, key.px, true, "0123456789?", &cached.outlines, &err)) << err;
  }
  void TearDown() override { fs::remove_all(dir); }
};

// Compares field by field, with top and advances compared only to 1e-4 because the file keeps four
// decimals.
void ExpectSame(const CachedFace& a, const CachedFace& b) {
  EXPECT_EQ(a.face.file, b.face.file);
  EXPECT_EQ(a.face.index, b.face.index);
  EXPECT_EQ(a.face.bold_style, b.face.bold_style);
  EXPECT_EQ(a.stamp, b.stamp);
  EXPECT_EQ(a.embolden, b.embolden);
  EXPECT_NEAR(a.outlines.top, b.outlines.top, 1e-4);
  ASSERT_EQ(a.outlines.glyphs.size(), b.outlines.glyphs.size());
  for (size_t i = 0; i < a.outlines.glyphs.size(); ++i) {
    EXPECT_EQ(a.outlines.glyphs[i].character, b.outlines.glyphs[i].character);
    EXPECT_NEAR(a.outlines.glyphs[i].advance, b.outlines.glyphs[i].advance, 1e-4);
    EXPECT_EQ(a.outlines.glyphs[i].path, b.outlines.glyphs[i].path);
  }
}

TEST_F(GlyphCache, WrittenFileReadsBackWhileTheFontIsUnchanged) {
  const std::string path = GlyphCachePath(dir.string(), key);
  ASSERT_TRUE(WriteGlyphCache(path, key, cached));
  CachedFace read;
  ASSERT_TRUE(ReadGlyphCache(path, key, "0123456789?", &read));
  ExpectSame(read, cached);
  // Only the cache file is left: the temporary file was renamed.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST_F(GlyphCache, AChangedFontFileMakesTheCacheStale) {
  const std::string path = GlyphCachePath(dir.string(), key);
  ASSERT_TRUE(WriteGlyphCache(path, key, cached));
  // A change of mode moves the change time without touching the content.
  ASSERT_EQ(::chmod(cached.face.file.c_str(), 0600), 0);
  CachedFace read;
  // Only the change time differs now, and that alone makes the cache stale.
  EXPECT_FALSE(ReadGlyphCache(path, key, "0123456789?", &read));
  fs::remove(cached.face.file);
  // With the font file gone StampOf fails, so the cache is refused as well.
  EXPECT_FALSE(ReadGlyphCache(path, key, "0123456789?", &read));
}

TEST_F(GlyphCache, KeysNameTheirOwnFiles) {
  // Each changes one part of the key: family, boldness, pixel size.
  const GlyphCacheKey others[] = {{"DejaVu Serif", true, 21}, {"DejaVu Sans", false, 21}, {"DejaVu Sans", true, 20}};
  for (const GlyphCacheKey& other : others)
    EXPECT_NE(GlyphCachePath(dir.string(), other), GlyphCachePath(dir.string(), key)) << other.family;
}

TEST_F(GlyphCache, TextOfAnotherKeyOrWithoutAnAskedCharacterIsNoCache) {
  const std::string text = FormatGlyphCache(key, cached);
  CachedFace read;
  EXPECT_TRUE(ParseGlyphCache(text, key, "0123456789?", &read));
  // Each other key differs in one line only, so the key check alone must refuse the text, even
  // when only "0" is asked for.
  const GlyphCacheKey others[] = {{"DejaVu Serif", true, 21}, {"DejaVu Sans", false, 21}, {"DejaVu Sans", true, 20}};
  for (const GlyphCacheKey& other : others)
    EXPECT_FALSE(ParseGlyphCache(text, other, "0", &read)) << other.family << other.bold << other.px;
  // "*" was not among the loaded characters, so asking for it refuses the text.
  EXPECT_FALSE(ParseGlyphCache(text, key, "0*", &read));
}

// Every cut of the file, as a crash or a full disk would leave it, is
// refused rather than read as fewer or broken glyphs.
TEST_F(GlyphCache, EveryTruncationIsRefused) {
  const std::string text = FormatGlyphCache(key, cached);
  CachedFace read;
  // A cut at a line end still parses as fewer glyphs, and then the request for all eleven
  // characters refuses it; any other cut lacks the final empty part.
  for (size_t length = 0; length < text.size(); ++length)
    ASSERT_FALSE(ParseGlyphCache(text.substr(0, length), key, "0123456789?", &read)) << length;
}

TEST_F(GlyphCache, PathDataThatCouldAddMarkupIsRefused) {
  const std::string text = FormatGlyphCache(key, cached);
  const std::string good_path = cached.outlines.glyphs[0].path;
  // Each planted path has a quote, angle bracket, letter, parenthesis, hash or ampersand outside
  // the allowed set.
  for (const char* planted : {"M0 0Z\"/><script>x</script>", "M0 0Z'", "M0 0 url(#x)", "M0 0Z&amp;"}) {
    std::string bad = text;
    bad.replace(bad.find(good_path), good_path.size(), planted);
    CachedFace read;
    EXPECT_FALSE(ParseGlyphCache(bad, key, "0", &read)) << planted;
  }
}

TEST_F(GlyphCache, SizesNoGlyphCanHaveAreRefused) {
  const std::string text = FormatGlyphCache(key, cached);
  const std::string advance = "\t48\t";  // the glyph of "0"
  // The text with the value that starts at `at` and ends at `end` replaced.
  auto with = [&text](size_t at, char end, const std::string& value) {
    // Replaces the text from at up to the next end character, keeping that character, so only one
    // field changes.
    return text.substr(0, at) + value + text.substr(text.find(end, at));
  };
  // Each value is either too large, infinite or not a number, so both the advance check and the
  // top check must refuse it.
  for (const std::string size : {"1e300", "-1e300", "inf", "nan", "20000"}) {
    CachedFace read;
    EXPECT_FALSE(ParseGlyphCache(with(text.find(advance) + advance.size(), '\t', size), key, "0", &read)) << size;
    // Adding 5 steps over the newline, "top" and the tab, landing on top's value.
    EXPECT_FALSE(ParseGlyphCache(with(text.find("\ntop\t") + 5, '\n', size), key, "0", &read)) << size;
  }
}

TEST_F(GlyphCache, ALinkOrAMissingFolderIsNoCache) {
  const std::string path = GlyphCachePath(dir.string(), key);
  const std::string elsewhere = (dir / "elsewhere").string();
  // A valid cache file elsewhere, so the refusal below comes from reading through the link, not
  // from the text.
  ASSERT_TRUE(WriteGlyphCache(elsewhere, key, cached));
  fs::create_symlink(elsewhere, path);
  CachedFace read;
  EXPECT_FALSE(ReadGlyphCache(path, key, "0", &read));
  // The parent folder does not exist, so the temporary file cannot be created and the write gives
  // false.
  EXPECT_FALSE(WriteGlyphCache((dir / "no" / "such").string(), key, cached));
}

}  // namespace
}  // namespace platform
