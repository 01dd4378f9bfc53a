#include "counter/config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace counter {
namespace {

// Paths as the counter reads them from counter.ini in its directory.
TEST(ReadCounterConfig, ResolvesPathsAgainstTheProgramDirectory) {
  char name[] = "/tmp/counter_config_XXXXXX";
  const std::string dir = ::mkdtemp(name);
  const struct { const char* ini; std::string stat, log; } cases[] = {
      {nullptr, dir + "/counter.txt", dir + "/counter.log"},
      {"[MAIN]\r\nstatfile=data/c.txt\r\nlogfile = /var/log/c.log \r\n", dir + "/data/c.txt", "/var/log/c.log"},
      {"[MAIN]\nstatfile=\n", "", dir + "/counter.log"},
      {"[OTHER]\nstatfile=other.txt\n", dir + "/counter.txt", dir + "/counter.log"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir + "/counter.ini");
    if (c.ini) std::ofstream(dir + "/counter.ini", std::ios::binary) << c.ini;
    CounterFiles files = ReadCounterConfig(dir);
    EXPECT_EQ(files.stat_path, c.stat) << (c.ini ? c.ini : "no counter.ini");
    EXPECT_EQ(files.log_path, c.log) << (c.ini ? c.ini : "no counter.ini");
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace counter
