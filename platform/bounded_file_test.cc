/*
 * Builds a temporary directory holding a twelve-byte file, an empty file, a symbolic link, a
 * directory and a FIFO. It then checks that ReadBoundedFile reads only regular files within the
 * bound and leaves the output as it was in every other case.
 */
#include "platform/bounded_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(ReadBoundedFile, ReadsOnlyRegularFilesUpToTheBound) {
  char name[] = "/tmp/hc_bounded_XXXXXX";
  ASSERT_NE(::mkdtemp(name), nullptr);
  const fs::path dir = name;
  std::ofstream(dir / "small") << "twelve bytes";
  std::ofstream(dir / "empty");
  fs::create_symlink(dir / "small", dir / "link");
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);

  // A bound equal to the size passes (12 of 12) and one byte less fails. The empty file passes
  // with a bound of 0.
  const struct { const char* file; size_t bound; bool ok; const char* content; } cases[] = {
      {"small", 12, true, "twelve bytes"},
      {"small", 11, false, ""},
      {"empty", 0, true, ""},
      {"link", 100, false, ""},
      {"folder", 100, false, ""},
      {"fifo", 100, false, ""},  // refused, and without waiting for a writer
      {"missing", 100, false, ""},
  };
  for (const auto& c : cases) {
    // The "untouched" preset shows that a failing read writes nothing to content.
    std::string content = "untouched";
    EXPECT_EQ(ReadBoundedFile((dir / c.file).string(), c.bound, &content), c.ok) << c.file;
    EXPECT_EQ(content, c.ok ? c.content : "untouched") << c.file;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace platform
