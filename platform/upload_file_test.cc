/*
 * Checks SaveNewFile and NameTaken in a fresh temporary directory: the content written, the names
 * that are refused, and the failure for a folder that does not exist.
 */
#include "platform/upload_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/failure.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Each test gets its own directory, and dir holds its path.
struct UploadFile : ::testing::Test {
  testsupport::TempDir temp;
  const std::string dir = temp.path;
};

TEST_F(UploadFile, WritesEveryByteOfANewFile) {
  std::string bytes;
  // The content is larger than three write pieces and not a multiple of one, and the pattern i *
  // 31 % 256 runs through all byte values.
  for (int i = 0; i < 3 * 1024 * 1024 + 7; ++i) bytes += static_cast<char>(i * 31 % 256);
  EXPECT_TRUE(SaveNewFile(dir + "/big", bytes));
  EXPECT_EQ(testsupport::ReadFile(dir + "/big"), bytes);
  // Empty content still creates the file: the write loop is skipped and the file has zero length.
  EXPECT_TRUE(SaveNewFile(dir + "/empty", ""));
  EXPECT_TRUE(fs::is_regular_file(dir + "/empty"));
  EXPECT_EQ(fs::file_size(dir + "/empty"), 0u);
}

TEST_F(UploadFile, NeverTouchesWhatExistsUnderTheName) {
  std::ofstream(dir + "/file") << "keep";
  fs::create_directory(dir + "/folder");
  fs::create_symlink(dir + "/nowhere", dir + "/dangling");
  // A regular file, a folder and a dangling link each make the name taken, and saving under that
  // name returns false.
  for (const char* name : {"/file", "/folder", "/dangling"}) {
    EXPECT_TRUE(NameTaken(dir + name)) << name;
    EXPECT_FALSE(SaveNewFile(dir + name, "new")) << name;
  }
  EXPECT_EQ(testsupport::ReadFile(dir + "/file"), "keep");
  // The link target still does not exist afterwards, so the exclusive create did not follow the
  // link.
  EXPECT_FALSE(fs::exists(dir + "/nowhere"));  // the link was not followed
  EXPECT_FALSE(NameTaken(dir + "/free"));
}

TEST_F(UploadFile, MissingFolderIsACreateFailure) {
  try {
    // The "temp" folder does not exist, so the open fails with an error other than EEXIST.
    SaveNewFile(dir + "/temp/~cgifile.001", "x");
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind, "EFCreateError");
    // The message must name the full path that could not be created.
    EXPECT_NE(std::string(failure.what()).find(dir + "/temp/~cgifile.001"), std::string::npos);
  }
}

}  // namespace
}  // namespace platform
