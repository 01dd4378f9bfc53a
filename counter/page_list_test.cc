/*
 * Writes a temporary page-reference file with CRLF, LF and lone-CR line ends, checks that only
 * whole, case-exact references before the first "=" are listed, and checks that the removed file
 * lists nothing.
 */
#include "counter/page_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace counter {
namespace {

TEST(IsListedPage, MatchesTheWholeReferenceExactly) {
  char name[] = "/tmp/page_list_XXXXXX";
  ::close(::mkstemp(name));
  std::ofstream(name, std::ios::binary) << "page10=/ten.htm\r\nhome=/index.htm\nbare line\rshop=\r\n";
  const struct { const char* page; bool listed; } cases[] = {
      {"home", true}, {"page10", true}, {"bare line", true}, {"shop", true},
      {"page1", false}, {"HOME", false}, {"hom", false}, {"/index.htm", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsListedPage(name, c.page), c.listed) << c.page;
  std::remove(name);
  EXPECT_FALSE(IsListedPage(name, "home"));
}

}  // namespace
}  // namespace counter
