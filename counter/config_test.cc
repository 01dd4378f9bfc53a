#include "counter/config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace counter {
namespace {

// The settings as the counter reads them from counter.ini in its directory.
TEST(ReadCounterConfig, ReadsPathsAndBoundsBesideTheProgram) {
  char name[] = "/tmp/counter_config_XXXXXX";
  const std::string dir = ::mkdtemp(name);
  const struct { const char* ini; std::string stat, log, pages; size_t max_pages; } cases[] = {
      {nullptr, dir + "/counter.txt", dir + "/counter.log", dir + "/PageRefs.txt", 10000},
      {"[MAIN]\r\nstatfile=data/c.txt\r\nlogfile = /var/log/c.log \r\npagefile=p.txt\r\nmaxpages=50\r\n",
       dir + "/data/c.txt", "/var/log/c.log", dir + "/p.txt", 50},
      {"[MAIN]\nstatfile=\nmaxpages=0\n", "", dir + "/counter.log", dir + "/PageRefs.txt", 0},
      {"[MAIN]\nmaxpages=-1\n", dir + "/counter.txt", dir + "/counter.log", dir + "/PageRefs.txt", 10000},
      {"[MAIN]\nmaxpages=many\n", dir + "/counter.txt", dir + "/counter.log", dir + "/PageRefs.txt", 10000},
      {"[OTHER]\nstatfile=other.txt\n", dir + "/counter.txt", dir + "/counter.log", dir + "/PageRefs.txt", 10000},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir + "/counter.ini");
    if (c.ini) std::ofstream(dir + "/counter.ini", std::ios::binary) << c.ini;
    const char* shown = c.ini ? c.ini : "no counter.ini";
    CounterConfig config = ReadCounterConfig(dir);
    EXPECT_EQ(config.stat_path, c.stat) << shown;
    EXPECT_EQ(config.log_path, c.log) << shown;
    EXPECT_EQ(config.page_path, c.pages) << shown;
    EXPECT_EQ(config.max_pages, c.max_pages) << shown;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace counter
