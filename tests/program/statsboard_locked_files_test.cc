// A data file that the counter program holds under an exclusive lock ends
// the run after the lock wait: status 1, one failure line, no footer, and
// the failure comes where the report loads the file, before anything it
// would write after that.
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "tests/support/cgi_site.h"
#include "tests/support/expected_pages.h"

namespace {

using testsupport::Site;

const std::string kHead = testsupport::ViewerHead();

// The default view of the same counter file, as far as it goes before it
// reads the log: the page of a site without a log, less its last two lines
// (the missing log's message and the footer), less the head.
std::string CounterTable() {
  std::string page = testsupport::ExpectedPage("statsboard/counter-without-log.html");
  for (int line = 0; line < 2; ++line) page.resize(page.rfind("\r\n", page.size() - 3) + 2);
  return page.substr(kHead.size() - testsupport::kHtmlHeader.size());
}

// A site whose file `locked` is held under an exclusive lock while it lives.
struct LockedSite {
  Site site{STATSBOARD_BIN};
  int fd = -1;
  explicit LockedSite(const std::string& locked) {
    site.Put("counter.txt", "home=3\r\n");
    site.Put("counter.log", "20020315143005 home;10.0.0.1;\r\n");
    fd = ::open(site.Path(locked).c_str(), O_RDONLY);
    EXPECT_EQ(::flock(fd, LOCK_EX), 0);
  }
  ~LockedSite() { ::close(fd); }
};

TEST(StatsboardLockedFiles, RunEndsWhereTheFileIsLoaded) {
  LockedSite counter_locked("counter.txt");
  LockedSite log_locked("counter.log");
  struct Case {
    const LockedSite& where;
    std::string query;
    std::string written_before;  // what the page holds between head and failure
  };
  const Case cases[] = {
      {counter_locked, "", ""},
      {counter_locked, "reqtype=daystat", ""},  // the log is read first, then the counter file
      {log_locked, "", CounterTable()},
      {log_locked, "reqtype=daystat", ""},
      {log_locked, "reqtype=daystat&day=", ""},
      {log_locked, "reqtype=viewlog", ""},
      {log_locked, "reqtype=daterange", ""},
      {log_locked, "reqtype=ipselect&ipaddr=10.0.0.1", ""},
  };
  // Every run waits out the lock; run them side by side.
  std::vector<std::future<testsupport::CgiResult>> runs;
  for (const Case& c : cases)
    runs.push_back(std::async(std::launch::async, [&c] { return c.where.site.Get(c.query); }));
  for (size_t i = 0; i < runs.size(); ++i) {
    const Case& c = cases[i];
    auto result = runs[i].get();
    EXPECT_EQ(result.status, 1) << c.query;
    const std::string before = kHead + c.written_before;
    ASSERT_EQ(result.page.rfind(before + "EFOpenError: ", 0), 0u) << c.query << "\n" << result.page;
    EXPECT_EQ(result.page.find("\r\n", before.size()), result.page.size() - 2) << c.query << "\n" << result.page;
  }
}

}  // namespace
