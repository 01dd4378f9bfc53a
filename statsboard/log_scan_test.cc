#include "statsboard/log_scan.h"

#include <random>
#include <string>
#include <vector>

#include "tests/support/report_fixture.h"

namespace statsboard {
namespace {

using Lines = std::vector<std::string>;

struct LogScan : ReportTest {
  // A log of about a megabyte, several blocks, with every kind of line end,
  // empty lines and lines as long as a block.
  std::string WriteLog() {
    std::mt19937 random(16);
    const char* const ends[] = {"\r\n", "\n", "\r"};
    std::string text;
    for (int i = 0; i < 30000; ++i) {
      std::string line = "2024030110" + std::to_string(1000 + i % 9000) + " page" + std::to_string(i % 7) +
                         ";10.0." + std::to_string(i % 13) + "." + std::to_string(i % 251) + ";";
      if (i % 97 == 0) line.clear();
      if (i % 5003 == 0) line = std::string(300000, 'x') + "10.0.1.2";
      text += line + ends[std::uniform_int_distribution<int>(0, 2)(random)];
    }
    text += "20240301235959 last;10.0.1.2";  // no line end
    Put("counter.log", text);
    return text;
  }
};

// The lines that hold a text are those a plain search of every line finds,
// wherever the text falls: at a line's start or end, across a block's end,
// or nowhere (an empty text, one that spans a line end).
TEST_F(LogScan, LinesHoldingATextAreThoseAPlainSearchFinds) {
  const Lines all = platform::SplitLines(WriteLog());
  platform::LineStream log = platform::OpenLineStream(config.log_file_path);
  Lines streamed;
  ForEachLogLine(log, [&](std::string_view line) { streamed.emplace_back(line); });
  EXPECT_EQ(streamed, all);
  for (const std::string wanted : {"10.0.1.2", "10.0.1.2;", "2024030110", "page3;10", "x", "last;",
                                   "1", "", ";\r\n2024", "\n", "nowhere"}) {
    Lines expected, found;
    for (const std::string& line : all)
      if (!wanted.empty() && line.find(wanted) != std::string::npos) expected.push_back(line);
    ForEachLogLineHolding(log, wanted, [&](std::string_view line) { found.emplace_back(line); });
    EXPECT_EQ(found, expected) << wanted;
  }
}

}  // namespace
}  // namespace statsboard
