#include "platform/text_file.h"

#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/failure.h"

namespace platform {
namespace {

using Lines = std::vector<std::string>;

TEST(SplitLines, EveryLineEndAndTheLastLine) {
  EXPECT_EQ(SplitLines(""), Lines{});
  EXPECT_EQ(SplitLines("\r\n"), Lines{""});
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (Lines{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\n\r\nb\r\r"), (Lines{"a", "", "b", ""}));
  EXPECT_EQ(SplitLines("a\n"), Lines{"a"});
  EXPECT_EQ(SplitLines(std::string("a\0b\nc", 5)), (Lines{std::string("a\0b", 3), "c"}));
  EXPECT_EQ(SplitLines(std::string("a\0b\nc", 5), true), Lines{"a"});
}

// Lines of every length up to two blocks of 64 bytes, each ended in turn by
// CR LF, LF and CR, so that a line end falls at every place of a block: the
// lines come back as they were written.
TEST(SplitLines, LineEndsAtEveryPlaceOfLongText) {
  const char* const ends[] = {"\r\n", "\n", "\r"};
  std::string text;
  Lines written;
  for (size_t length = 0; length < 130; ++length)
    for (const char* end : ends) {
      written.push_back(std::string(length, static_cast<char>('a' + length % 26)));
      text += written.back() + end;
    }
  EXPECT_EQ(SplitLines(text), written);
}

struct TempFile : ::testing::Test {
  std::string path;
  void SetUp() override {
    char name[] = "/tmp/hc_text_file_XXXXXX";
    int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    ::close(fd);
    path = name;
  }
  void TearDown() override { ::unlink(path.c_str()); }
  void Write(const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
};

TEST_F(TempFile, LoadAndStreamGiveTheSameLines) {
  std::string text;
  for (int i = 0; i < 50000; ++i) text += "line " + std::to_string(i) + (i % 3 ? "\r\n" : "\n");
  text += "last";
  Write(text);
  Lines loaded = LoadLines(path);
  Lines streamed;
  ForEachLine(path, [&streamed](std::string_view line) { streamed.emplace_back(line); });
  EXPECT_EQ(loaded.size(), 50001u);
  EXPECT_EQ(loaded.back(), "last");
  EXPECT_EQ(loaded, streamed);
}

// After the open the lock is already let go: a writer can append at once,
// and the stream ends where the file ended when it was opened.
TEST_F(TempFile, StreamReadsTheFileAsItWasWhenOpened) {
  Write("a\r\nb\r\nlast");
  LineStream stream = OpenLineStream(path);
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  ASSERT_EQ(::write(fd, "more\r\nnext\r\n", 12), 12);
  ::close(fd);
  Lines streamed;
  ForEachLine(stream, [&streamed](std::string_view line) { streamed.emplace_back(line); });
  EXPECT_EQ(streamed, (Lines{"a", "b", "last"}));
  EXPECT_THROW(OpenLineStream(path + ".missing"), Failure);
}

TEST_F(TempFile, FileExistsOnlyForRegularFiles) {
  EXPECT_TRUE(FileExists(path));
  EXPECT_FALSE(FileExists("/tmp"));
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FileExists(path + ".missing"));
}

TEST_F(TempFile, MissingOrLockedFileIsAFailure) {
  EXPECT_THROW(LoadLines(path + ".missing"), Failure);
  int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  try {
    LoadLines(path);
    ADD_FAILURE() << "a locked file was read";
  } catch (const Failure& f) {
    EXPECT_EQ(f.kind, "EFOpenError");
  }
  ::close(fd);
  EXPECT_NO_THROW(LoadLines(path));
}

}  // namespace
}  // namespace platform
