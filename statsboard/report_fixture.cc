/*
 * Gives each report test a fresh temporary directory, with the log, counter and page files' paths
 * set in its config, a fixed clock value, and UTC as the time zone so that dates come out the same
 * on every machine. TearDown removes the directory and everything in it.
 */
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
  config.script_name = "/cgi-bin/statsboard";
  config.now = kFirstOfMarch2024;
  config.log_file_path = dir + "/counter.log";
  config.stat_file_path = dir + "/counter.txt";
  config.page_file_path = dir + "/PageRefs.txt";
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
