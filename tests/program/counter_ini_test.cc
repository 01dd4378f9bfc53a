// The viewer, the builder and the counter read counter.ini with one reader,
// so a file that one of them takes in some way, the others take the same way.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/cgi_site.h"

namespace {

using testsupport::ReadFile;
using testsupport::Site;

bool Has(const std::string& page, const std::string& text) { return page.find(text) != std::string::npos; }

// A section header without its closing bracket still opens section MAIN.
TEST(CounterIni, AnUnclosedSectionHeaderReadsTheSameInEveryProgram) {
  const std::string ini = "[MAIN\r\nstatfile=x.txt\r\nbuildfile=x.htm\r\n";

  Site counter(COUNTER_BIN);
  counter.Put("counter.ini", ini);
  counter.Get("page=home");
  EXPECT_EQ(ReadFile(counter.Path("x.txt")), "home=1\r\n");
  EXPECT_FALSE(std::filesystem::exists(counter.Path("counter.txt")));

  Site viewer(STATSBOARD_BIN);
  viewer.Put("counter.ini", ini);
  viewer.Put("x.txt", "home=7\r\n");
  viewer.Put("counter.txt", "home=3\r\n");
  std::string page = viewer.Get("").page;
  EXPECT_TRUE(Has(page, "<font size=-1>7&nbsp;&nbsp;</td></tr>")) << page;
  EXPECT_FALSE(Has(page, "<font size=-1>3&nbsp;&nbsp;</td></tr>")) << page;

  Site builder(TAGBUILDER_BIN);
  builder.Put("counter.ini", ini);
  builder.Put("x.htm", "the form of x.htm\r\n");
  page = builder.Get("").page;
  EXPECT_TRUE(Has(page, "the form of x.htm")) << page;
}

}  // namespace
