#include "dashboard/all_time.h"

#include <gtest/gtest.h>

#include <set>

#include "dashboard/test_log.h"

namespace dashboard {
namespace {

std::vector<PageFigures> Pages(std::initializer_list<const char*> refs) {
  std::vector<PageFigures> pages;
  for (const char* ref : refs) pages.push_back({ref, "", 1, 1, -1});
  return pages;
}

TEST(AllTimeTest, EachPageHasItsFirstLinesCount) {
  TempDir dir;
  const std::string path = dir.path + "/counter.txt";
  WriteFile(path, "home=1204\r\nnews=x\r\nhome=99\r\n\r\nno equals sign\r\n=3\r\ncaf\xe9=7\r\nHOME=5\nlast=2147483647");
  std::vector<PageFigures> pages = Pages({"home", "news", "", "caf\xe9", "Home", "missing", "last", "no equals sign"});
  ASSERT_TRUE(AddAllTimeCounts(path, pages));
  std::vector<int64_t> got;
  for (const PageFigures& page : pages) got.push_back(page.all_time);
  // The first line counts, a count that is no number is 0, references are
  // told apart by every byte, and a page without a line has 0.
  EXPECT_EQ(got, (std::vector<int64_t>{1204, 0, 3, 7, 0, 0, 2147483647, 0}));
}

TEST(AllTimeTest, NoCounterFileMeansNoAllTimeCounts) {
  TempDir dir;
  std::vector<PageFigures> pages = Pages({"home"});
  EXPECT_FALSE(AddAllTimeCounts(dir.path + "/counter.txt", pages));
  EXPECT_EQ(pages[0].all_time, -1);
  WriteFile(dir.path + "/counter.txt", "");
  EXPECT_TRUE(AddAllTimeCounts(dir.path + "/counter.txt", pages));
  EXPECT_EQ(pages[0].all_time, 0);
}

// A file cut at any length gives each page its count, a count cut short,
// or 0: never a figure the file does not hold.
TEST(AllTimeTest, AFileCutAnywhereInventsNoCount) {
  TempDir dir;
  const std::string path = dir.path + "/counter.txt";
  const std::string text = "home=1234\r\nnews=56\r\n";
  for (size_t length = 0; length <= text.size(); ++length) {
    WriteFile(path, text.substr(0, length));
    std::vector<PageFigures> pages = Pages({"home", "news"});
    ASSERT_TRUE(AddAllTimeCounts(path, pages));
    EXPECT_TRUE((std::set<int64_t>{0, 1, 12, 123, 1234}).count(pages[0].all_time)) << length;
    EXPECT_TRUE((std::set<int64_t>{0, 5, 56}).count(pages[1].all_time)) << length;
  }
}

}  // namespace
}  // namespace dashboard
