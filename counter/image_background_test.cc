/*
 * Tests the background picture rules: which names BackgroundMediaType accepts, Base64 against
 * known encodings, and, in a temporary program folder, that BackgroundDataUri embeds only a small
 * regular file with a plain name inside backgrounds, and that only style 0 draws it beneath the
 * digits.
 */
#include "counter/image_background.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "counter/image.h"
#include "counter/image_look.h"

namespace counter {
namespace {

using namespace counter_options;

namespace fs = std::filesystem;

// The cases cover extensions in any case, the last dot deciding, separators of both kinds,
// percent-encoded dots, spaces, quotes and leading dots.
TEST(BackgroundMediaType, OnlyPlainNamesOfPictureFiles) {
  const struct { const char* name; const char* type; } cases[] = {
      {"sky.png", "image/png"},
      {"Sky.PNG", "image/png"},
      {"a-b_c.jpg", "image/jpeg"},
      {"photo.JPEG", "image/jpeg"},
      {"dots.gif", "image/gif"},
      {"waves.svg", "image/svg+xml"},
      {"two.dots.png", "image/png"},
      {"", nullptr},
      {"sky", nullptr},
      {"sky.bmp", nullptr},
      {"sky.png.exe", nullptr},
      {".png", nullptr},
      {".hidden.png", nullptr},
      {"../sky.png", nullptr},
      {"..", nullptr},
      {"a/sky.png", nullptr},
      {"/etc/sky.png", nullptr},
      {"a\\sky.png", nullptr},
      {"sky .png", nullptr},
      {"sky.png ", nullptr},
      {"%2e%2e%2fsky.png", nullptr},
      {"sky\".png", nullptr},
  };
  for (const auto& c : cases) {
    std::optional<std::string> type = BackgroundMediaType(c.name);
    if (c.type) EXPECT_EQ(type.value_or("<none>"), c.type) << c.name;
    else EXPECT_FALSE(type) << c.name;
  }
  // A name of 204 characters is refused by length alone, although its characters and its extension
  // would pass.
  EXPECT_FALSE(BackgroundMediaType(std::string(200, 'a') + ".png"));
}

TEST(Base64, KnownVectors) {
  // The last case checks that bytes above 0x7f are read unsigned and that a zero byte is encoded
  // rather than ending the text; the string is built with an explicit length of 3 to keep that
  // zero byte.
  const struct { std::string bytes; const char* text; } cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\x00", 3), "//4A"},
  };
  for (const auto& c : cases) EXPECT_EQ(Base64(c.bytes), c.text) << c.text;
}

// A program folder with a backgrounds folder beside a secret file.
struct Backgrounds : ::testing::Test {
  fs::path dir;
  // Each planted entry stands for one way a name could reach something other than a small regular
  // file: a directory named like a picture, a file one byte over the limit, and a symlink to a
  // file outside backgrounds.
  void SetUp() override {
    char name[] = "/tmp/hc_backgrounds_XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir = name;
    fs::create_directories(dir / "backgrounds" / "folder.png");
    std::ofstream(dir / "backgrounds" / "sky.png", std::ios::binary) << "PNGDATA";
    std::ofstream(dir / "backgrounds" / "big.gif", std::ios::binary) << std::string(kMaxBackgroundBytes + 1, 'x');
    std::ofstream(dir / "secret.png", std::ios::binary) << "SECRET";
    fs::create_symlink(dir / "secret.png", dir / "backgrounds" / "link.png");
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Folder() const { return (dir / "backgrounds").string(); }
};

TEST_F(Backgrounds, APictureInTheFolderIsEmbeddedAndNothingElse) {
  EXPECT_EQ(BackgroundDataUri(Folder(), "sky.png"), "data:image/png;base64," + Base64("PNGDATA"));
  // Each name here must give the empty text: a path that climbs up, the symlink, the oversized
  // file, the directory, a missing file and a refused extension.
  for (const char* name : {"../secret.png", "link.png", "big.gif", "folder.png", "missing.png", "sky.txt"})
    EXPECT_EQ(BackgroundDataUri(Folder(), name), "") << name;
  // With no backgrounds folder, even a valid name embeds nothing.
  EXPECT_EQ(BackgroundDataUri("", "sky.png"), "");
}

TEST_F(Backgrounds, StyleZeroDrawsThePictureUnderTheDigits) {
  ImageOptions o;
  o[kBmp] = "sky.png";
  // The cache folder is empty, so these drawings use no glyph cache; only the backgrounds folder
  // is set.
  const ImageFolders folders{"", Folder()};
  const std::string svg = DrawCounterImage("5", o, folders);
  const size_t picture = svg.find("<image x=\"0\" y=\"0\" ");
  ASSERT_NE(picture, std::string::npos) << svg;
  EXPECT_NE(svg.find("href=\"data:image/png;base64," + Base64("PNGDATA") + "\"/>"), std::string::npos);
  // The picture element comes before the glyph group, so it is painted beneath the digits.
  EXPECT_LT(picture, svg.find("<g fill="));

  // A bad name, and a fixed style, draw no picture and nothing else changes.
  ImageOptions plain;
  for (const char* bmp : {"../secret.png", "link.png", "missing.png"}) {
    o[kBmp] = bmp;
    // An unusable name must give output identical, byte for byte, to giving no bmp option at all.
    EXPECT_EQ(DrawCounterImage("5", o, folders), DrawCounterImage("5", plain, folders)) << bmp;
  }
  ImageOptions styled, styled_with_picture;
  styled[kStyle] = styled_with_picture[kStyle] = std::string(1, '2');
  styled_with_picture[kBmp] = std::string("sky.png");
  // Style 2 is a fixed look, so its bmp option changes nothing.
  EXPECT_EQ(DrawCounterImage("5", styled_with_picture, folders), DrawCounterImage("5", styled, folders));
}

}  // namespace
}  // namespace counter
