#include "tagbuilder/build_config.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace tagbuilder {
namespace {

namespace fs = std::filesystem;

struct ReadBuildConfigTest : ::testing::Test {
  fs::path dir;
  BuildConfig config;
  void SetUp() override {
    char name[] = "/tmp/hc_build_config_XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir = name;
    config.script_dir = dir.string() + "/";
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Read(const std::string& ini) {
    std::ofstream(dir / "counter.ini", std::ios::binary) << ini;
    ReadBuildConfig(config);
    return config.build_file_path;
  }
};

TEST_F(ReadBuildConfigTest, DefaultIsBelowTheProgramDirectory) {
  const std::string fallback = dir.string() + "/counter/buildcounter.htm";
  ReadBuildConfig(config);
  EXPECT_EQ(config.build_file_path, fallback);
  EXPECT_EQ(Read("[MAIN]\r\nlogfile=x.log\r\n"), fallback);
  EXPECT_EQ(Read("[OTHER]\r\nbuildfile=x.htm\r\n"), fallback);
  EXPECT_EQ(Read(""), fallback);
}

TEST_F(ReadBuildConfigTest, ValueIsUsedUnchanged) {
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
