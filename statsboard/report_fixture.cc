#include "statsboard/report_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace statsboard {

void ReportTest::SetUp() {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  char name[] = "/tmp/hc_reports_XXXXXX";
  ASSERT_NE(::mkdtemp(name), nullptr);
  dir = name;
  v.cgi.Out = &out;
  v.cgi.ScriptName = "/cgi-bin/statsboard";
  v.Now = kFirstOfMarch2024;
  v.LogFilePath = dir + "/counter.log";
  v.StatFilePath = dir + "/counter.txt";
  v.PageFilePath = dir + "/PageRefs.txt";
}

void ReportTest::TearDown() {
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

void ReportTest::Put(const std::string& name, const std::string& content) const {
  std::ofstream(dir + "/" + name, std::ios::binary) << content;
}

std::string PageLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace statsboard
