/*
 * Sets up a viewer test's config, with the clock pinned at kFirstOfMarch2024 and the data file
 * paths inside the temporary folder.
 */
#include "tests/support/report_fixture.h"

#include <cstdlib>

namespace statsboard {

void ReportTest::SetUp() {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  config.script_name = "/cgi-bin/statsboard";
  config.now = kFirstOfMarch2024;
  config.log_file_path = dir.File("counter.log");
  config.stat_file_path = dir.File("counter.txt");
  config.page_file_path = dir.File("PageRefs.txt");
}

void ReportTest::Put(const std::string& name, const std::string& content) const {
  testsupport::WriteFile(dir.File(name), content);
}

}  // namespace statsboard
