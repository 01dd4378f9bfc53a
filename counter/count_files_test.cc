#include "counter/count_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/text_file.h"

namespace counter {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  TempDir() {
    char name[] = "/tmp/counter_files_XXXXXX";
    path = ::mkdtemp(name);
  }
  ~TempDir() { fs::remove_all(path); }
  std::string File(const std::string& name) const { return path + "/" + name; }
  std::string path;
};

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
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
    EXPECT_EQ(CountedText(c.before, c.page, count), c.after) << c.before;
    EXPECT_EQ(count, c.count) << c.before;
  }
}

// A file cut anywhere (as a crash of some other writer might leave it)
// still counts the page once and loses no other whole line.
TEST(CountedText, EveryTruncationStillCounts) {
  const std::string full = "about=3\r\nhome=12\r\nnews=5\r\n";
  for (size_t cut = 0; cut <= full.size(); ++cut) {
    int64_t count = 0;
    std::string after = CountedText(full.substr(0, cut), "news", count);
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

TEST(AddPageCount, CreatesThenCountsAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string path = dir.File("counter.txt");
  EXPECT_EQ(AddPageCount(path, "home"), 1);
  EXPECT_EQ(AddPageCount(path, "news"), 1);
  EXPECT_EQ(AddPageCount(path, "home"), 2);
  EXPECT_EQ(Read(path), "home=2\r\nnews=1\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST(AddPageCount, FailsCleanlyWhereNothingCanBeWritten) {
  EXPECT_EQ(AddPageCount("/nonexistent-dir/counter.txt", "home"), std::nullopt);
  EXPECT_FALSE(AppendVisit("/nonexistent-dir/counter.log", "x\r\n"));
}

// A reader's shared lock holds a writer back, for the counter file and the
// visit log alike, and the writer goes on once the reader lets go.
TEST(AddPageCount, WaitsForAReaderHoldingASharedLock) {
  TempDir dir;
  for (bool log : {false, true}) {
    const std::string path = dir.File(log ? "counter.log" : "counter.txt");
    Write(path, log ? "" : "home=1\r\n");
    int reader = ::open(path.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(reader, LOCK_SH), 0);
    std::atomic<bool> done{false};
    std::thread writer([&] {
      if (log) AppendVisit(path, "20020315143005 home;1.2.3.4;\r\n");
      else AddPageCount(path, "home");
      done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(done) << path;
    EXPECT_EQ(Read(path), log ? "" : "home=1\r\n");
    ::close(reader);
    writer.join();
    EXPECT_EQ(Read(path), log ? "20020315143005 home;1.2.3.4;\r\n" : "home=2\r\n");
  }
}

// Many counter processes at once lose no visit, and the viewer's locked
// loads running meanwhile only ever see whole files.
TEST(AddPageCount, ConcurrentWritersLoseNothingAndReadersSeeWholeFiles) {
  TempDir dir;
  const std::string stat = dir.File("counter.txt"), log = dir.File("counter.log");
  Write(stat, "about=3\r\nhome=0\r\nnews=5\r\n");
  Write(log, "");  // the readers below may come before the first visit
  constexpr int kWriters = 6, kVisits = 40;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = ::fork();
    if (pid == 0) {
      bool ok = true;
      for (int i = 0; i < kVisits; ++i) {
        ok = AddPageCount(stat, "home").has_value() && ok;
        ok = AppendVisit(log, FormatVisitLine(std::time(nullptr), "home", "1.2.3.4")) && ok;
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
  EXPECT_EQ(Read(stat), "about=3\r\nhome=" + std::to_string(kWriters * kVisits) + "\r\nnews=5\r\n");
  EXPECT_EQ(platform::LoadLines(log).size(), static_cast<size_t>(kWriters * kVisits));
}

}  // namespace
}  // namespace counter
