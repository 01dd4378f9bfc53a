// The counter run as a web server runs it, from an image tag's URL.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>

#include "tests/support/cgi_site.h"

namespace {

using testsupport::ReadFile;
using testsupport::Site;

// Every answer starts with these header lines and the SVG tag, whatever the count.
const std::string kHeader = "Content-type: image/svg+xml\r\nCache-Control: no-store\r\n\r\n<svg ";

// The title holds the padded count as the image shows it, XML-escaped; empty when no title is
// found.
std::string Shown(const std::string& page) {
  std::smatch m;
  return std::regex_search(page, m, std::regex("<title>([^<]*)</title>")) ? std::string(m[1]) : "";
}

// REMOTE_ADDR is fixed so the log line's address can be matched below.
testsupport::CgiResult Visit(const Site& site, const std::string& query) {
  return site.Run({{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", query}, {"REMOTE_ADDR", "192.0.2.7"}});
}

TEST(CounterProgram, CountsTheVisitAndAnswersAnImageOfTheCount) {
  Site site(COUNTER_BIN);
  site.Put("counter.txt", "home=41\r\nnews=2\r\n");
  // charlength=6 pads the new count 42 to six characters in the title.
  auto result = Visit(site, "page=home&charlength=6&face=DejaVu+Sans&bold=off");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.page.rfind(kHeader, 0), 0u) << result.page;
  EXPECT_EQ(Shown(result.page), "000042");
  EXPECT_EQ(ReadFile(site.Path("counter.txt")), "home=42\r\nnews=2\r\n");
  std::string log = ReadFile(site.Path("counter.log"));
  // The log line is 14 digits, a space, the page, ';', the address, ';' and CR LF; its first eight
  // characters must equal testsupport::DayKey(0).
  EXPECT_TRUE(std::regex_match(log, std::regex("[0-9]{14} home;192\\.0\\.2\\.7;\r\n"))) << log;
  EXPECT_EQ(log.substr(0, 8), testsupport::DayKey(0));
}

TEST(CounterProgram, FindsItsFilesThroughCounterIniLikeTheViewer) {
  Site site(COUNTER_BIN);
  // The keys point at files under data/, with spaces around '=' in one key; the hits then go there
  // and no counter.txt appears.
  site.Put("counter.ini", "[MAIN]\r\nstatfile=data/hits.txt\r\nlogfile = data/visits.log\r\n");
  site.Put("data/hits.txt", "");
  Visit(site, "page=about");
  EXPECT_EQ(Shown(Visit(site, "page=about").page), "2");
  EXPECT_EQ(ReadFile(site.Path("data/hits.txt")), "about=2\r\n");
  std::string log = ReadFile(site.Path("data/visits.log"));
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
  EXPECT_FALSE(std::ifstream(site.Path("counter.txt")));
}

// A request that cannot be counted still gets a whole image, and the files
// stay as they were.
TEST(CounterProgram, UncountableRequestsGetAQuestionMarkAndChangeNothing) {
  Site site(COUNTER_BIN);
  site.Put("counter.txt", "home=1\r\n");
  site.Put("counter.log", "");
  // The queries: none, no page, a page holding an encoded '=', ';' or CR LF followed by a forged
  // line, and an upper-case "PAGE" name; none may change either file.
  for (const char* query : {"", "face=Arial", "page=a%3Db", "page=a%3Bb", "page=x%0D%0Ahome=999",
                            "PAGE=home"}) {
    auto result = Visit(site, query);
    EXPECT_EQ(result.status, 0) << query;
    EXPECT_EQ(result.page.rfind(kHeader, 0), 0u) << query;
    EXPECT_EQ(Shown(result.page), "?") << query;
  }
  EXPECT_EQ(ReadFile(site.Path("counter.txt")), "home=1\r\n");
  EXPECT_EQ(ReadFile(site.Path("counter.log")), "");
}

TEST(CounterProgram, HostileOptionsStillGiveAWellFormedImage) {
  Site site(COUNTER_BIN);
  // Quotes and angle brackets in the options must not reach the SVG as markup; leadingchar "<"
  // pads "1" to three characters, escaped in the title as "&lt;&lt;1".
  auto result = Visit(site, "page=home&face=%22%3E%3Cscript%3E&textcolor=red%22+onload%3D%22x"
                            "&leadingchar=%3C&charlength=3&align=%3C%2Ftext%3E");
  EXPECT_EQ(result.page.find("<script"), std::string::npos) << result.page;
  EXPECT_EQ(result.page.find("onload"), std::string::npos) << result.page;
  EXPECT_EQ(Shown(result.page), "&lt;&lt;1");
}

}  // namespace
