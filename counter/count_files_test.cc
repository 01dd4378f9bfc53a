#include "counter/count_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/text_file.h"
#include "tests/support/temp_dir.h"

namespace counter {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

const NewPageCheck kAnyPage = [](size_t) { return true; };

std::optional<int64_t> Visit(const TempDir& dir, const std::string& page) {
  return RecordVisit(dir.File("counter.txt"), dir.File("counter.log"), page,
                     "20020315143005 " + page + ";1.2.3.4;\r\n", kAnyPage);
}

TEST(CountedText, CountsThePageAndKeepsTheRest) {
  const struct { const char* before, *page; std::string after; int64_t count; } cases[] = {
      {"", "home", "home=1\r\n", 1},
      {"home=12\r\nnews=3\r\n", "home", "home=13\r\nnews=3\r\n", 13},
      {"home=12\nnews=3", "news", "home=12\r\nnews=4\r\n", 4},
      {"home=12\rnews=3\r", "about", "home=12\r\nnews=3\r\nabout=1\r\n", 1},
      {"Home=5\r\n", "home", "Home=5\r\nhome=1\r\n", 1},
      {"home=\r\n", "home", "home=1\r\n", 1},
      {"home= 7\r\n", "home", "home=8\r\n", 8},
      {"home=7 \r\n", "home", "home=1\r\n", 1},
      {"home=abc\r\n", "home", "home=1\r\n", 1},
      {"home=-4\r\n", "home", "home=1\r\n", 1},
      {"home=2147483647\r\n", "home", "home=2147483647\r\n", 2147483647},
      {"home=99999999999999999999\r\n", "home", "home=2147483647\r\n", 2147483647},
      {"home=1\r\nhome=5\r\n", "home", "home=2\r\nhome=5\r\n", 2},
      {"no equals here\r\n\r\n\r\nhome=1\r\n", "home", "no equals here\r\nhome=2\r\n", 2},
      {"=7\r\n", "", "=8\r\n", 8},
      {"homepage=3\r\n", "home", "homepage=3\r\nhome=1\r\n", 1},
  };
  for (const auto& c : cases) {
    int64_t count = -1;
    EXPECT_EQ(CountedText(c.before, c.page, kAnyPage, count), c.after) << c.before;
    EXPECT_EQ(count, c.count) << c.before;
  }
}

// Only a page without a line asks, and it is told how many pages the file
// holds (lines with a reference).
TEST(CountedText, AsksBeforeAddingAPage) {
  const std::string text = "home=1\r\nnews=2\r\nno reference\r\n\r\n";
  std::vector<size_t> asked;
  auto refuse = [&](size_t pages) {
    asked.push_back(pages);
    return false;
  };
  int64_t count = 0;
  EXPECT_EQ(CountedText(text, "news", refuse, count), "home=1\r\nnews=3\r\nno reference\r\n");
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(CountedText(text, "about", refuse, count), std::nullopt);
  EXPECT_EQ(asked, std::vector<size_t>{2});
}

// A file cut anywhere (as a crash of some other writer might leave it)
// still counts the page once and loses no other whole line.
TEST(CountedText, EveryTruncationStillCounts) {
  const std::string full = "about=3\r\nhome=12\r\nnews=5\r\n";
  for (size_t cut = 0; cut <= full.size(); ++cut) {
    int64_t count = 0;
    std::string after = CountedText(full.substr(0, cut), "news", kAnyPage, count).value();
    EXPECT_GE(count, 1) << cut;
    EXPECT_EQ(after.substr(after.size() - 2), "\r\n") << cut;
    size_t news = after.find("news=");
    ASSERT_NE(news, std::string::npos) << cut;
    EXPECT_EQ(after.find("news=", news + 1), std::string::npos) << cut;
    if (cut >= 18) {
      EXPECT_EQ(after.rfind("about=3\r\nhome=12\r\n", 0), 0u) << cut;
    }
  }
}

TEST(FormatVisitLine, StampsLocalTimeAndKeepsTheLineWhole) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  std::time_t when = 1016202605;  // 2002-03-15 14:30:05 UTC
  EXPECT_EQ(FormatVisitLine(when, "home", "10.0.0.7"), "20020315143005 home;10.0.0.7;\r\n");
  EXPECT_EQ(FormatVisitLine(when, "", ""), "20020315143005 ;;\r\n");
  EXPECT_EQ(FormatVisitLine(when, "home", "1.2.3.4\r\nforged"), "20020315143005 home;1.2.3.4forged;\r\n");
  ::setenv("TZ", "Asia/Tokyo", 1);
  ::tzset();
  EXPECT_EQ(FormatVisitLine(when, "home", "::1"), "20020315233005 home;::1;\r\n");
  ::unsetenv("TZ");
  ::tzset();
}

TEST(RecordVisit, CreatesThenCountsAndLeavesNoTemporaryFile) {
  TempDir dir;
  EXPECT_EQ(Visit(dir, "home"), 1);
  EXPECT_EQ(Visit(dir, "news"), 1);
  EXPECT_EQ(Visit(dir, "home"), 2);
  EXPECT_EQ(ReadFile(dir.File("counter.txt")), "home=2\r\nnews=1\r\n");
  EXPECT_EQ(ReadFile(dir.File("counter.log")),
            "20020315143005 home;1.2.3.4;\r\n20020315143005 news;1.2.3.4;\r\n"
            "20020315143005 home;1.2.3.4;\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 2);
}

// A visit that either file cannot take changes neither: the count never
// runs ahead of the log, nor the log ahead of the count.
TEST(RecordVisit, AVisitEitherFileRefusesChangesNeither) {
  TempDir dir;
  const std::string stat = dir.File("counter.txt"), log = dir.File("counter.log");
  WriteFile(stat, "home=1\r\n");
  WriteFile(log, "");
  const NewPageCheck refuse = [](size_t) { return false; };
  EXPECT_EQ(RecordVisit(stat, dir.File("no-folder/counter.log"), "home", "x\r\n", kAnyPage), std::nullopt);
  EXPECT_EQ(RecordVisit(dir.File("no-folder/counter.txt"), log, "home", "x\r\n", kAnyPage), std::nullopt);
  EXPECT_EQ(RecordVisit(stat, log, "new", "x\r\n", refuse), std::nullopt);
  fs::create_directory(dir.File("folder"));
  EXPECT_EQ(RecordVisit(stat, dir.File("folder"), "home", "x\r\n", kAnyPage), std::nullopt);
  EXPECT_EQ(ReadFile(stat), "home=1\r\n");
  EXPECT_EQ(ReadFile(log), "");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 3);
}

// A reader's shared lock holds a writer back, for the counter file and the
// visit log alike, and the writer goes on once the reader lets go.
TEST(RecordVisit, WaitsForAReaderHoldingASharedLock) {
  for (bool log : {false, true}) {
    TempDir dir;
    const std::string path = dir.File(log ? "counter.log" : "counter.txt");
    WriteFile(dir.File("counter.txt"), "home=1\r\n");
    WriteFile(dir.File("counter.log"), "");
    int reader = ::open(path.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(reader, LOCK_SH), 0);
    std::atomic<bool> done{false};
    std::thread writer([&] {
      Visit(dir, "home");
      done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(done) << path;
    EXPECT_EQ(ReadFile(dir.File("counter.txt")), "home=1\r\n");
    EXPECT_EQ(ReadFile(dir.File("counter.log")), "");
    ::close(reader);
    writer.join();
    EXPECT_EQ(ReadFile(dir.File("counter.txt")), "home=2\r\n");
    EXPECT_EQ(ReadFile(dir.File("counter.log")), "20020315143005 home;1.2.3.4;\r\n");
  }
}

// Many counter processes at once lose no visit, and the viewer's locked
// loads running meanwhile only ever see whole files.
TEST(AddPageCount, ConcurrentWritersLoseNothingAndReadersSeeWholeFiles) {
  TempDir dir;
  const std::string stat = dir.File("counter.txt"), log = dir.File("counter.log");
  WriteFile(stat, "about=3\r\nhome=0\r\nnews=5\r\n");
  WriteFile(log, "");  // the readers below may come before the first visit
  constexpr int kWriters = 6, kVisits = 40;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = ::fork();
    if (pid == 0) {
      bool ok = true;
      for (int i = 0; i < kVisits; ++i) {
        ok = RecordVisit(stat, log, "home", FormatVisitLine(std::time(nullptr), "home", "1.2.3.4"),
                         kAnyPage).has_value() && ok;
      }
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  int loads = 0, failed = 0;
  int64_t last = 0;
  while (!children.empty()) {
    std::vector<std::string> lines = platform::LoadLines(stat);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "about=3");
    EXPECT_EQ(lines[2], "news=5");
    ASSERT_EQ(lines[1].rfind("home=", 0), 0u);
    int64_t seen = std::stoll(lines[1].substr(5));
    EXPECT_GE(seen, last);
    last = seen;
    for (const std::string& line : platform::LoadLines(log))
      EXPECT_EQ(line, line.substr(0, 14) + " home;1.2.3.4;");
    ++loads;
    std::erase_if(children, [&](pid_t pid) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) != pid) return false;
      failed += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      return true;
    });
  }
  EXPECT_EQ(failed, 0);
  EXPECT_GT(loads, 0);
  EXPECT_EQ(ReadFile(stat), "about=3\r\nhome=" + std::to_string(kWriters * kVisits) + "\r\nnews=5\r\n");
  EXPECT_EQ(platform::LoadLines(log).size(), static_cast<size_t>(kWriters * kVisits));
}

}  // namespace
}  // namespace counter
