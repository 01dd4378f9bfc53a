// The viewer reading the counter file and the visit log while the counter
// writes them. A writer adds visits as fast as it can, each as the counter
// program adds one (the log line appended under an exclusive flock, the
// counter file rewritten through a temporary file and a rename), while
// viewer requests of every kind run on the same files. Every page is whole,
// every count shown is one the writer wrote, and every visit written before
// a page was asked for is on it.
#include <atomic>
#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "counter/count_files.h"
#include "platform/text_file.h"
#include "tests/support/cgi_site.h"

namespace {

using testsupport::Site;

const std::string kFooter = "</BODY></HTML>\r\n";
constexpr int kEarlierVisits = 50;
constexpr int kStoredBefore = 100;
constexpr int kRequestsPerViewer = 100;
// The writer stops here even when the viewers are slow, so that the log,
// which every log page shows whole, stays small enough for a short run.
constexpr int kMostVisits = 500;
constexpr int kViewers = 2;

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The number in the count cell of the counter table's row for home; -1
// without one.
long HomeCount(const std::string& page) {
  const std::string cell = "<td width=25% align=right><font size=-1>";
  size_t row = page.find(cell + "home&nbsp;&nbsp;</td>");
  if (row == std::string::npos) return -1;
  size_t count = page.find(cell, row + cell.size());
  if (count == std::string::npos) return -1;
  count += cell.size();
  size_t end = page.find("&nbsp;", count);
  const std::string digits = page.substr(count, end - count);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stol(digits);
}

struct ConcurrentWriter : ::testing::Test {
  Site site{STATSBOARD_BIN};
  std::string day;  // the day key of every visit
  std::time_t when = std::time(nullptr);

  void SetUp() override {
    day = counter::FormatVisitLine(when, "", "").substr(0, 8);
    site.Put("counter.txt", "home=" + std::to_string(kStoredBefore) + "\r\nnews=5\r\n");
    site.Put("PageRefs.txt", "home=/index.html\r\nnews=/news.html\r\n");
    std::string log;
    for (int i = 0; i < kEarlierVisits; ++i) log += day + "000000 home;192.0.2.7;\r\n";
    site.Put("counter.log", log);
  }
};

TEST_F(ConcurrentWriter, ViewerPagesAreWholeAndMissNothingWritten) {
  std::atomic<int> written{0};
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int n = 1; !stop && n <= kMostVisits; ++n) {
      auto count = counter::RecordVisit(site.Path("counter.txt"), site.Path("counter.log"), "home",
                                        counter::FormatVisitLine(when, "home", "192.0.2.7"),
                                        [](size_t) { return true; });
      ASSERT_TRUE(count.has_value());
      ASSERT_EQ(*count, kStoredBefore + n);
      written = n;
    }
  });

  // Rows and counts as the writer had them before and after the request;
  // the writer may be one visit further than it has said.
  struct Kind {
    std::string query;
    bool log_table;
  };
  const std::vector<Kind> kinds = {{"", false},
                                   {"reqtype=daystat&day=" + day, false},
                                   {"reqtype=viewlog", true},
                                   {"reqtype=ipselect&ipaddr=192.0.2.7", true},
                                   {"reqtype=daterange&startdate=" + day, true}};
  auto view = [&](int viewer) {
    for (int i = 0; i < kRequestsPerViewer; ++i) {
      const Kind& kind = kinds[(i + viewer) % kinds.size()];
      const int before = written;
      auto result = site.Get(kind.query);
      const int after = written + 1;
      SCOPED_TRACE(kind.query);
      ASSERT_EQ(result.status, 0) << result.page;
      ASSERT_TRUE(result.page.ends_with(kFooter)) << result.page;
      if (kind.log_table) {
        const size_t rows = Occurrences(result.page, "<tr bgcolor=#FFFFFF>");
        EXPECT_EQ(Occurrences(result.page, "?reqtype=ipselect&ipaddr=192.0.2.7>192.0.2.7</a></td></tr>"), rows);
        EXPECT_GE(rows, static_cast<size_t>(kEarlierVisits + before));
        EXPECT_LE(rows, static_cast<size_t>(kEarlierVisits + after));
      } else {
        const long base = kind.query.empty() ? kStoredBefore : kEarlierVisits;
        const long count = HomeCount(result.page);
        EXPECT_GE(count, base + before) << result.page;
        EXPECT_LE(count, base + after) << result.page;
        EXPECT_NE(result.page.find("Total Pages Viewed:</b>&nbsp;&nbsp;" +
                                   std::to_string(kind.query.empty() ? count + 5 : count)),
                  std::string::npos);
      }
    }
  };
  std::vector<std::thread> viewers;
  for (int v = 0; v < kViewers; ++v) viewers.emplace_back(view, v);
  for (std::thread& viewer : viewers) viewer.join();
  stop = true;
  writer.join();

  const int total = written;
  EXPECT_GT(total, 0);
  auto log = platform::LoadLines(site.Path("counter.log"));
  ASSERT_EQ(log.size(), static_cast<size_t>(kEarlierVisits + total));
  std::string visit = counter::FormatVisitLine(when, "home", "192.0.2.7");
  visit.resize(visit.size() - 2);  // without its CR LF
  for (size_t i = kEarlierVisits; i < log.size(); ++i) EXPECT_EQ(log[i], visit);
  EXPECT_EQ(testsupport::ReadFile(site.Path("counter.txt")),
            "home=" + std::to_string(kStoredBefore + total) + "\r\nnews=5\r\n");
}

}  // namespace
