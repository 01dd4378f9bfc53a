// The viewer run as a web server runs it: head, dispatch, footer, exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "tests/support/cgi_site.h"
#include "tests/support/expected_pages.h"

namespace {

using testsupport::Site;

// Every page must start with this head. The checks use rfind(kHead, 0) == 0 as a prefix test.
const std::string kHead = testsupport::ViewerHead();

// The test is true only when the page ends with the closing tags and the last footer marker starts
// the final line. Searching from footer + 2 skips the marker's own leading "\r\n", so any other
// line break after the marker fails the check.
bool EndsWithFooter(const std::string& page) {
  const std::string end = "</BODY></HTML>\r\n";
  size_t footer = page.rfind("\r\n<p><center><font size=1>");
  return page.size() >= end.size() && page.compare(page.size() - end.size(), end.size(), end) == 0 &&
         footer != std::string::npos && page.find("\r\n", footer + 2) == page.size() - 2;
}

TEST(StatsboardSpine, EveryRequestGetsHeadAndFooter) {
  Site site(STATSBOARD_BIN);
  // Unknown and upper-case report types still get head, footer and status 0.
  for (const char* query : {"", "reqtype=viewlog", "reqtype=daystat", "reqtype=daterange",
                            "reqtype=ipselect", "reqtype=VIEWLOG", "reqtype=other"}) {
    auto result = site.Get(query);
    EXPECT_EQ(result.status, 0) << query;
    EXPECT_EQ(result.page.rfind(kHead, 0), 0u) << query;
    EXPECT_TRUE(EndsWithFooter(result.page)) << query << "\n" << result.page;
  }
  // With an empty environment, as from a command line, the page still ends with the footer.
  auto command_line = site.Run({});
  EXPECT_EQ(command_line.status, 0);
  EXPECT_TRUE(EndsWithFooter(command_line.page));
}

TEST(StatsboardSpine, ErrorPageWhileReadingTheRequestEndsThePage) {
  Site site(STATSBOARD_BIN);
  // With stdin closed (the last argument is false), reading five announced bytes fails. The
  // toolkit's own page follows the head, with a second Content-type, and no footer is written.
  auto result = site.Run({{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "5"}}, "", false);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.page.rfind(kHead + "Content-type: text/html\r\n\r\n<html>", 0), 0u) << result.page;
  EXPECT_NE(result.page.find("\r\nStandard input handle missing!\r\n"), std::string::npos);
  EXPECT_EQ(result.page.find("</BODY></HTML>"), std::string::npos);
  // Input that ends before the announced length is no error.
  auto early = site.Run({{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "500"}}, "reqtype=x");
  EXPECT_EQ(early.status, 0);
  EXPECT_TRUE(EndsWithFooter(early.page));
}

TEST(StatsboardSpine, UnhandledFailureEndsWithStatusOneAndNoFooter) {
  Site site(STATSBOARD_BIN);
  site.Put("PageRefs.txt", "home=/index.htm\r\n");
  // While this exclusive lock is held, the viewer's open of PageRefs.txt fails. The failure text
  // comes right after the head, with status 1 and no footer.
  int fd = ::open(site.Path("PageRefs.txt").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  auto result = site.Get("");
  ::close(fd);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.page.rfind(kHead, 0), 0u);
  EXPECT_EQ(result.page.find("</BODY></HTML>"), std::string::npos);
  EXPECT_EQ(result.page.substr(kHead.size()).find("EFOpenError: "), 0u) << result.page;
}

}  // namespace
