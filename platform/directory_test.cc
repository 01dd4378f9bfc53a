/*
 * Checks DirectoryOf on absolute, root-level, bare and empty paths. It also checks that
 * ExecutableDirectory gives an absolute path without a trailing slash that chdir can enter.
 */
#include "platform/directory.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(DirectoryOf, CutsAtTheLastSlashAndKeepsTheRoot) {
  const struct {
    const char* file;
    const char* directory;
  } cases[] = {
      {"/srv/cgi-bin/tagbuilder", "/srv/cgi-bin"},
      {"/tagbuilder", "/"},
      {"tagbuilder", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DirectoryOf(c.file), c.directory) << c.file;
}

TEST(ExecutableDirectory, IsWhereTheRunningProgramLies) {
  const std::string directory = ExecutableDirectory();
  ASSERT_FALSE(directory.empty());
  EXPECT_EQ(directory[0], '/');
  EXPECT_NE(directory.back(), '/');
  const std::string saved = CurrentDirectory();
  ASSERT_TRUE(ChangeDirectory(directory));
  EXPECT_EQ(CurrentDirectory(), directory);
  // A failed change leaves the current directory where it was.
  EXPECT_FALSE(ChangeDirectory(directory + "/no such folder"));
  EXPECT_EQ(CurrentDirectory(), directory);
  // Going back to the saved directory lets later tests run where they started.
  ASSERT_TRUE(ChangeDirectory(saved));
}

}  // namespace
}  // namespace platform
