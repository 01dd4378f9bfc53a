#include "counter/hit.h"

#include <gtest/gtest.h>

#include <map>

#include "counter/count_files.h"
#include "tests/support/temp_dir.h"

namespace counter {
namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

constexpr std::time_t kNoon = 1700049600;  // 2023-11-15, about noon
constexpr std::string_view kHeader = "Content-type: image/svg+xml\r\nCache-Control: no-store\r\n\r\n";

// A counter in a temporary folder, its files beside it, answering requests
// made of CGI variables.
struct Hits : ::testing::Test {
  testsupport::TempDir dir;

  void SetUp() override { WriteFile(dir.File("counter.ini"), "[MAIN]\r\nstoreaddress=full\r\n"); }

  // The answer to a request with this query (and Referer), which must be
  // the image header and an SVG; the count the image shows.
  std::string Shown(const std::string& query, const std::string& referer = "") {
    const std::map<std::string, std::string> variables = {
        {"REQUEST_METHOD", "GET"},     {"SCRIPT_NAME", "/cgi-bin/counter.exe"},
        {"QUERY_STRING", query},       {"HTTP_REFERER", referer},
        {"HTTP_USER_AGENT", "Mozilla/5.0"}, {"REMOTE_ADDR", "192.0.2.7"},
    };
    platform::Output out;
    AnswerHit({dir.path, kNoon}, [&](std::string_view name) {
      auto found = variables.find(std::string(name));
      return found == variables.end() ? std::string() : found->second;
    }, out);
    EXPECT_TRUE(out.buffer.starts_with(kHeader)) << out.buffer;
    EXPECT_TRUE(out.buffer.ends_with("</svg>\n")) << out.buffer;
    const size_t title = out.buffer.find("<title>") + 7;
    return out.buffer.substr(title, out.buffer.find("</title>") - title);
  }
};

// Counted hits add to their page's count and log line by line; the
// options only change the look.
TEST_F(Hits, CountAndLogEachVisit) {
  EXPECT_EQ(Shown("page=home"), "1");
  EXPECT_EQ(Shown("page=home&charlength=4&leadingchar=*"), "***2");
  EXPECT_EQ(Shown("page=news&style=2"), "1");
  EXPECT_EQ(ReadFile(dir.File("counter.txt")), "home=2\r\nnews=1\r\n");
  const std::string home = FormatVisitLine(kNoon, "home", "192.0.2.7");
  EXPECT_EQ(ReadFile(dir.File("counter.log")), home + home + FormatVisitLine(kNoon, "news", "192.0.2.7"));
}

// A view of the builder's sample shows the count without counting; a
// request that cannot be counted shows "?" and writes nothing.
TEST_F(Hits, UncountedAndUncountableRequests) {
  EXPECT_EQ(Shown("page=home"), "1");
  EXPECT_EQ(Shown("page=home", "http://example.org/cgi-bin/tagbuilder?page=home"), "1");
  for (const char* query : {"", "page=", "page=+", "page=a%3Db", "page=a;b", "page=a%0Ab", "Page=home"})
    EXPECT_EQ(Shown(query), "?") << query;
  EXPECT_EQ(ReadFile(dir.File("counter.txt")), "home=1\r\n");
  EXPECT_EQ(ReadFile(dir.File("counter.log")), FormatVisitLine(kNoon, "home", "192.0.2.7"));
}

}  // namespace
}  // namespace counter
