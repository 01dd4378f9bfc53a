// Where the viewer finds its data files: counter.ini's keys, or the
// program directory when the file, the section or a key is absent.
#include <gtest/gtest.h>

#include "tests/support/cgi_site.h"

namespace {

using testsupport::Site;

// The row the default view writes for page "home" from the data PutData puts: the count 7 and a
// link to the reference that PageRefs.txt gives for that page.
const std::string kRow =
    "<tr bgcolor=#FFFFFF>\r\n"
    "<td width=25% align=right><font size=-1>home&nbsp;&nbsp;</td>\r\n"
    "<td width=50% align=left><font size=-1>&nbsp;&nbsp;<a href=/index.htm>/index.htm</a></td>\r\n"
    "<td width=25% align=right><font size=-1>7&nbsp;&nbsp;</td></tr>\r\n";

// An empty folder puts the files in the program directory, and "data/" puts them where the
// counter.ini of the second test points. The empty log still lets the hourly stats heading appear.
void PutData(const Site& site, const std::string& folder) {
  site.Put(folder + "counter.txt", "home=7\r\n");
  site.Put(folder + "PageRefs.txt", "home=/index.htm\r\n");
  site.Put(folder + "counter.log", "");
}

bool Has(const std::string& page, const std::string& text) { return page.find(text) != std::string::npos; }

TEST(StatsboardConfig, DefaultsAreTheProgramDirectory) {
  Site site(STATSBOARD_BIN);
  PutData(site, "");
  auto page = site.Get("").page;
  EXPECT_TRUE(Has(page, kRow)) << page;
  EXPECT_TRUE(Has(page, "HOURLY COUNTER STATS"));
  // A counter.ini without the section, or with other keys only, changes nothing.
  site.Put("counter.ini", "[other]\r\nstatfile=missing.txt\r\n[MAIN]\r\nbuildfile=x\r\n");
  // The page stays byte for byte the same, so a statfile key in another section is ignored, as is
  // an unrelated key in [MAIN].
  EXPECT_EQ(site.Get("").page, page);
}

TEST(StatsboardConfig, KeysNameTheFilesRelativeToTheProgramDirectory) {
  Site site(STATSBOARD_BIN);
  PutData(site, "data/");
  // The section and key names match in any case, and spaces around a key and its value are
  // dropped. Relative values resolve against the program directory, while logfile here takes an
  // absolute path.
  site.Put("counter.ini",
           "[main]\r\n StatFile = data/counter.txt \r\npagefile=data/PageRefs.txt\r\n"
           "LOGFILE=" + site.Path("data/counter.log") + "\r\n");
  auto page = site.Get("").page;
  EXPECT_TRUE(Has(page, kRow)) << page;
  EXPECT_TRUE(Has(page, "HOURLY COUNTER STATS"));
}

TEST(StatsboardConfig, EmptyValueCountsAsAMissingFile) {
  Site site(STATSBOARD_BIN);
  PutData(site, "");
  // An empty value does not fall back to the default name, even though counter.txt and counter.log
  // sit in the program directory. Each report writes its message, and the run still ends with
  // status 0 and the footer's start.
  site.Put("counter.ini", "[MAIN]\r\nstatfile=\r\nlogfile=\r\n");
  auto result = site.Get("");
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(Has(result.page, "\r\nError - no counter file!\r\n<p><center><font size=1>")) << result.page;
  EXPECT_TRUE(Has(site.Get("reqtype=viewlog").page, "\r\nNo Log File!\r\n<p><center><font size=1>"));
}

}  // namespace
