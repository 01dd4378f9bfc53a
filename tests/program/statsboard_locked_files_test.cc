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

namespace {

using testsupport::Site;

const std::string kHead =
    "Content-type: text/html\r\n\r\n"
    "<HTML><body leftmargin=0 topmargin=0 bgcolor=\"#FFFFFF\" text=\"#000080\" link=\"#0000FF\" vlink=\"#800080\"\r\n"
    "alink=\"#FF0000\"><br><br><center><font face=Verdana size=1>\r\n";

const std::string kCounterTable =
    "<table width=540 border=1 bgcolor=#FFFF00>\r\n"
    "<tr><td><center><b>COUNTER STATS</b></center></td></tr>\r\n"
    "</table><table width=540 border=1 bgcolor=#F0F0F0><tr>\r\n"
    "<td width=25% align=center><font size=-1>Page Ref</td>\r\n"
    "<td width=50% align=center><font size=-1>Page Name</td>\r\n"
    "<td width=25% align=center><font size=-1>Count</td>\r\n"
    "<tr bgcolor=#FFFFFF>\r\n"
    "<td width=25% align=right><font size=-1>home&nbsp;&nbsp;</td>\r\n"
    "<td width=50% align=left><font size=-1>&nbsp;&nbsp;</td>\r\n"
    "<td width=25% align=right><font size=-1>3&nbsp;&nbsp;</td></tr>\r\n"
    "<tr><td colspan=3 align=right><font size=-1><b>Total Pages Viewed:</b>&nbsp;&nbsp;3&nbsp;&nbsp;</td></tr></table>\r\n";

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
      {log_locked, "", kCounterTable},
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
