/*
 * Writes counter.ini into a fresh temporary folder and checks what ReadCounterConfig gives. The
 * first test checks the three paths and the page bound case by case, from a table of INI texts.
 * The second checks the on/off keys, ignored networks, address form and key days, both for good
 * values and for values that must keep their defaults.
 */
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
  // The cases are: no file; CRLF lines with blanks around a value, which are dropped; an empty
  // statfile that stays empty; maxpages 0, which is kept, and -1 or "many", which keep 10000; and
  // another section, which is not read.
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
    // Removed before each case, so a case with no ini text runs without the file the case before
    // it wrote.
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

TEST(ReadCounterConfig, ReadsWhatCountsAndHowAddressesAreKept) {
  char name[] = "/tmp/counter_config_XXXXXX";
  const std::string dir = ::mkdtemp(name);
  auto read = [&](const std::string& keys) {
    // Each read overwrites the file: a CRLF section line, then the keys as given.
    std::ofstream(dir + "/counter.ini", std::ios::binary) << "[MAIN]\r\n" << keys;
    return ReadCounterConfig(dir);
  };
  CounterConfig config = read("");
  EXPECT_TRUE(config.counting.ignore_builder);
  EXPECT_TRUE(config.counting.ignore_crawlers);
  EXPECT_TRUE(config.counting.ignored_networks.empty());
  EXPECT_FALSE(config.listed_pages_only);
  EXPECT_EQ(config.address_form, AddressForm::kFull);
  EXPECT_EQ(config.address_key_days, 30);

  // Mixed case and "1" are read; "junk" is dropped from the address list, leaving two networks.
  config = read("ignorebuilder=Off\nignorecrawlers=no\nlistedpagesonly=1\nstoreaddress=HASH\n"
                "addresskeydays=0\nignoreaddresses=192.0.2.0/24, 2001:db8::/32 junk\n");
  EXPECT_FALSE(config.counting.ignore_builder);
  EXPECT_FALSE(config.counting.ignore_crawlers);
  EXPECT_EQ(config.counting.ignored_networks.size(), 2u);
  EXPECT_TRUE(config.listed_pages_only);
  EXPECT_EQ(config.address_form, AddressForm::kHashed);
  EXPECT_EQ(config.address_key_days, 0);

  // An on/off value that is not recognized and a negative day count both keep their defaults.
  config = read("ignorebuilder=maybe\nstoreaddress=short\naddresskeydays=-3\n");
  EXPECT_TRUE(config.counting.ignore_builder);
  EXPECT_EQ(config.address_form, AddressForm::kShortened);
  EXPECT_EQ(config.address_key_days, 30);
  EXPECT_EQ(read("storeaddress=shortened\n").address_form, AddressForm::kFull);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace counter
