// The viewer's state for report tests: pages go to a capture sink, the day
// is pinned, and the data files live in a fresh temporary directory.
#pragma once

#include <ctime>
#include <gtest/gtest.h>
#include <string>

#include "platform/output.h"
#include "statsboard/line_list.h"
#include "statsboard/viewer.h"
#include "tests/support/temp_dir.h"

namespace statsboard {

// 2024-03-01 10:00 UTC: today is 20240301, yesterday 20240229.
inline constexpr std::time_t kFirstOfMarch2024 = 1709287200;

struct ReportTest : ::testing::Test {
  platform::Output out;  // fd < 0: a capture sink
  ViewerConfig config;
  LineList page_refs;
  testsupport::TempDir dir;

  void SetUp() override;
  // Writes a file in the temporary directory.
  void Put(const std::string& name, const std::string& content) const;
  const std::string& Page() const { return out.buffer; }
};

}  // namespace statsboard
