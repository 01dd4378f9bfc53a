/*
 * Writes counter.ini into a temporary program directory and checks the template path
 * ReadBuildConfig sets: the default below that directory, the value as read, and the cut to 1023
 * characters.
 */
#include "tagbuilder/build_config.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace tagbuilder {
namespace {

namespace fs = std::filesystem;

struct ReadBuildConfigTest : ::testing::Test {
  testsupport::TempDir temp;
  const fs::path dir = temp.path;
  BuildConfig config;
  // The reader appends "counter.ini" to script_dir directly, so the directory needs its trailing
  // "/".
  void SetUp() override { config.script_dir = dir.string() + "/"; }
  std::string Read(const std::string& ini) {
    testsupport::WriteFile(temp.File("counter.ini"), ini);
    ReadBuildConfig(config);
    return config.build_file_path;
  }
};

TEST_F(ReadBuildConfigTest, DefaultIsBelowTheProgramDirectory) {
  const std::string fallback = dir.string() + "/counter/buildcounter.htm";
  // No counter.ini has been written yet, so this read shows the default for a missing file.
  ReadBuildConfig(config);
  EXPECT_EQ(config.build_file_path, fallback);
  EXPECT_EQ(Read("[MAIN]\r\nlogfile=x.log\r\n"), fallback);
  EXPECT_EQ(Read("[OTHER]\r\nbuildfile=x.htm\r\n"), fallback);
  EXPECT_EQ(Read(""), fallback);
}

TEST_F(ReadBuildConfigTest, ValueIsUsedUnchanged) {
  // Section and key match in any case, and the blanks and tab around the value are dropped while
  // its inner blank stays.
  EXPECT_EQ(Read("[main]\r\n  BuildFile = forms/my form.htm \t\r\n"), "forms/my form.htm");
  EXPECT_EQ(Read("[MAIN]\nbuildfile=/srv/site/form.htm\n"), "/srv/site/form.htm");
  // Present but empty: no default.
  EXPECT_EQ(Read("[MAIN]\nbuildfile=\n"), "");
}

TEST_F(ReadBuildConfigTest, ValueIsCutAt1023Characters) {
  EXPECT_EQ(Read("[MAIN]\nbuildfile=" + std::string(1500, 'f') + "\n"), std::string(1023, 'f'));
}

}  // namespace
}  // namespace tagbuilder
