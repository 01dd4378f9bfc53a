#include "counter/count_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <random>
#include <signal.h>
#include <sys/ptrace.h>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "counter/count_index.h"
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

TEST(WithLoggedVisits, CountsEachWholeVisitLine) {
  const std::string log =
      "20020315143005 home;1.2.3.4;\r\n"
      "20020315143006 news;1.2.3.4;\r\n"
      "20020315143007 ;1.2.3.4;\r\n"         // no page
      "20020315143008 a=b;1.2.3.4;\r\n"      // not a page the counter writes
      "junk\r\n"
      "20020315143009 home;1.2.3.4;\r\n"
      "20020315143010 home;1.2";               // cut short
  EXPECT_EQ(WithLoggedVisits("about=3\r\nhome=12\r\n", log), "about=3\r\nhome=14\r\nnews=1\r\n");
  EXPECT_EQ(WithLoggedVisits("home=12\r\n", ""), "home=12\r\n");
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
  // The two files and the index beside the counter file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 3);
}

// An owner's files beside the counter file stay however many rewrites
// follow; only a temporary file the counter left (a rewrite killed before
// its rename) goes.
TEST(RecordVisit, RewritesRemoveOnlyTheCountersOwnLeftovers) {
  TempDir dir;
  const std::vector<std::string> owners = {"counter.txt.202612", "counter.txt.backup", "counter.txt.old123"};
  for (const std::string& name : owners) WriteFile(dir.File(name), "home=5\r\n");
  WriteFile(dir.File(".counter.txt.hc-tmp-Ab12Cd"), "home=");
  for (int i = 0; i < 100; ++i) ASSERT_EQ(Visit(dir, "page" + std::to_string(i)), 1);  // each a rewrite
  for (const std::string& name : owners) EXPECT_EQ(ReadFile(dir.File(name)), "home=5\r\n") << name;
  EXPECT_FALSE(fs::exists(dir.File(".counter.txt.hc-tmp-Ab12Cd")));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 3 + owners.size());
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
  // Nor is a missing log made for a visit that is refused.
  fs::remove(log);
  EXPECT_EQ(RecordVisit(stat, log, "new", "x\r\n", refuse), std::nullopt);
  EXPECT_FALSE(fs::exists(log));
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

// The stored count is the same through the index, without it, and from a
// file the index no longer matches.
TEST(StoredPageCount, ReadsTheSameWithAndWithoutTheIndex) {
  TempDir dir;
  const std::string stat = dir.File("counter.txt");
  EXPECT_EQ(StoredPageCount(stat, "home"), 0);
  WriteFile(stat, "about=3\r\nhome=12\r\nodd= 5\r\n");
  WriteFile(dir.File("counter.log"), "");
  ASSERT_EQ(Visit(dir, "home"), 13);
  const std::map<std::string, std::optional<int64_t>> expected = {
      {"home", 13}, {"about", 3}, {"odd", 5}, {"news", 0}};
  for (const char* state : {"index", "no index", "edited"}) {
    if (state == std::string("no index")) fs::remove(stat + kIndexSuffix);
    if (state == std::string("edited")) {
      ASSERT_EQ(Visit(dir, "about"), 4);
      std::string text = ReadFile(stat);
      WriteFile(stat, text.replace(text.find("home=13"), 7, "home=99"));
      std::ofstream(stat, std::ios::app) << "news=0\r\n";
    }
    for (const auto& [page, count] : expected) {
      const int64_t more = state == std::string("edited") ? (page == "about") + 86 * (page == "home") : 0;
      EXPECT_EQ(StoredPageCount(stat, page), *count + more) << state << " " << page;
    }
  }
}

// An index of the first format ("HCINDEX1": pages placed by 64-bit FNV-1a,
// which also made its checksums) is never read: the next visit rebuilds
// it. Its record here claims that no visit of the log is counted, so a
// visit that trusted it would count the log's visits again.
uint64_t FirstFormatHash(std::string_view bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

TEST(RecordVisit, AnIndexOfTheFirstFormatIsRebuiltNotTrusted) {
  TempDir dir;
  const std::string stat = dir.File("counter.txt"), log = dir.File("counter.log");
  const std::string counts = "home=2\r\nnews=1\r\n";
  WriteFile(stat, counts);
  WriteFile(log, "20020315143005 home;1.2.3.4;\r\n20020315143005 news;1.2.3.4;\r\n"
                 "20020315143005 home;1.2.3.4;\r\n");
  struct stat stat_info {}, log_info {};
  ASSERT_EQ(::stat(stat.c_str(), &stat_info), 0);
  ASSERT_EQ(::stat(log.c_str(), &log_info), 0);
  auto put = [](std::string& out, uint64_t value) { out.append(reinterpret_cast<const char*>(&value), 8); };
  std::string index = "HCINDEX1";
  for (uint64_t field : {uint64_t(stat_info.st_dev), uint64_t(stat_info.st_ino),
                         uint64_t(counts.size()), uint64_t{16}})
    put(index, field);
  put(index, FirstFormatHash(index));
  index.resize(kProgressOffset, '\0');
  std::string record;
  for (uint64_t field : {uint64_t(log_info.st_dev), uint64_t(log_info.st_ino), uint64_t{0}, uint64_t{0},
                         uint64_t{0}, uint64_t{0}, uint64_t{0}})
    put(record, field);
  put(record, FirstFormatHash(record));
  index += record;
  index.resize(128, '\0');  // that format's header size
  std::string table(16 * kSlotSize, '\0');
  for (const auto& [page, offset] : {std::pair<std::string_view, uint64_t>{"home", 0}, {"news", 8}}) {
    const uint64_t hash = FirstFormatHash(page);
    uint64_t i = hash & 15;
    while (table[i * kSlotSize] != 0) i = (i + 1) & 15;
    std::memcpy(table.data() + i * kSlotSize, &hash, 8);
    std::memcpy(table.data() + i * kSlotSize + 8, &offset, 8);
  }
  WriteFile(stat + kIndexSuffix, index + table);

  EXPECT_EQ(StoredPageCount(stat, "home"), 2);
  EXPECT_EQ(Visit(dir, "home"), 3);
  EXPECT_EQ(Visit(dir, "news"), 2);
  EXPECT_EQ(ReadFile(stat), "home=3\r\nnews=2\r\n");
  const std::string rebuilt = ReadFile(stat + kIndexSuffix);
  EXPECT_FALSE(rebuilt.starts_with("HCINDEX1"));
  std::optional<IndexHeader> header = ParseIndexHeader(rebuilt);
  ASSERT_TRUE(header);
  ASSERT_TRUE(header->progress);
  EXPECT_EQ(header->progress->pending, fs::file_size(log));
}

// A visit that waits out the lock another holds is logged and shows the
// stored count plus one, and the next visit counts it; a new page then
// shows nothing and is not logged.
TEST(RecordVisit, AVisitThatWaitsTooLongIsLoggedAndCountedByTheNext) {
  TempDir dir;
  const std::string stat = dir.File("counter.txt"), log = dir.File("counter.log");
  WriteFile(stat, "about=3\r\nhome=12\r\n");
  WriteFile(log, "");
  ASSERT_EQ(Visit(dir, "about"), 4);
  const std::string logged = ReadFile(log);
  int holder = ::open(stat.c_str(), O_RDWR);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  std::optional<int64_t> home, fresh;
  std::thread waits_for_home([&] { home = Visit(dir, "home"); });
  std::thread waits_for_news([&] { fresh = Visit(dir, "news"); });
  waits_for_home.join();
  waits_for_news.join();
  ::close(holder);
  EXPECT_EQ(home, 13);
  EXPECT_EQ(fresh, std::nullopt);
  EXPECT_EQ(ReadFile(stat), "about=4\r\nhome=12\r\n");
  EXPECT_EQ(ReadFile(log), logged + "20020315143005 home;1.2.3.4;\r\n");
  EXPECT_EQ(Visit(dir, "home"), 14);
  EXPECT_EQ(ReadFile(stat), "about=4\r\nhome=14\r\n");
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

// Whether this process may trace a child of its own: some containers
// forbid ptrace, and a child that cannot be traced would stop for good.
bool CanTraceChildren() {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0 ? 0 : 1);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs Visit in a child that is killed at its n-th stop on entering or
// leaving a system call, so before or after that call took effect; true
// when the visit ran to its end first.
bool VisitKilledAtStop(const TempDir& dir, const std::string& page, int n) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    ::raise(SIGSTOP);
    Visit(dir, page);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  for (int stop = 0; stop < n; ++stop) {
    ::ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr);
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) return true;
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return false;
}

// The counts of a counter file in the form the counter writes; fails the
// test when it is not whole.
std::map<std::string, int64_t> CountsOf(const std::string& text) {
  std::map<std::string, int64_t> counts;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    EXPECT_NE(end, std::string::npos) << text;
    if (end == std::string::npos) break;
    std::string line = text.substr(pos, end - pos);
    size_t equals = line.find('=');
    EXPECT_NE(equals, std::string::npos) << line;
    counts[line.substr(0, equals)] = std::stoll(line.substr(equals + 1));
    pos = end + 2;
  }
  return counts;
}

// The visits per page that the log holds; fails the test on a line cut
// short.
std::map<std::string, int64_t> LoggedVisits(const std::string& log) {
  std::map<std::string, int64_t> visits;
  for (size_t pos = 0; pos < log.size();) {
    size_t end = log.find("\r\n", pos);
    EXPECT_NE(end, std::string::npos) << log.substr(pos);
    if (end == std::string::npos) break;
    ++visits[log.substr(pos + 15, log.find(';', pos) - pos - 15)];
    pos = end + 2;
  }
  return visits;
}

// A visit killed before or after each of its system calls, for a count
// changed in place, a count that gains a digit, a new page, a missing
// index and visits the log holds past the counts: the counter file is
// whole, no count goes back or runs ahead of the log, and after the next
// visit every count is what it was plus the visits the log gained.
TEST(RecordVisit, AVisitKilledAtEveryStepLeavesFilesTheNextOneSetsRight) {
  if (!CanTraceChildren()) GTEST_SKIP() << "ptrace is not allowed here";
  const struct { const char* name; const char* counts; const char* page; bool index; const char* log_ahead; } cases[] = {
      {"in place", "about=3\r\nhome=12\r\n", "home", true, ""},
      {"extra digit", "about=3\r\nhome=99\r\n", "home", true, ""},
      {"new page", "about=3\r\nhome=12\r\n", "news", true, ""},
      {"no index", "about=3\r\nhome=12\r\n", "home", false, ""},
      {"log ahead", "about=3\r\nhome=12\r\n", "home", true, "20020315143005 about;1.2.3.4;\r\n"},
  };
  for (const auto& c : cases) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(c.name) + ", killed at stop " + std::to_string(n));
      TempDir dir;
      const std::string stat = dir.File("counter.txt"), log = dir.File("counter.log");
      // A first visit to "about" makes the index; the log then starts with it.
      WriteFile(stat, c.counts);
      WriteFile(log, "");
      ASSERT_TRUE(Visit(dir, "about"));
      if (!c.index) fs::remove(stat + kIndexSuffix);
      std::map<std::string, int64_t> before = CountsOf(ReadFile(stat));
      std::map<std::string, int64_t> logged_before = LoggedVisits(ReadFile(log));
      std::ofstream(log, std::ios::binary | std::ios::app) << c.log_ahead;

      const bool finished = VisitKilledAtStop(dir, c.page, n);
      std::map<std::string, int64_t> after = CountsOf(ReadFile(stat));
      std::map<std::string, int64_t> logged = LoggedVisits(ReadFile(log));
      for (const auto& [page, count] : before) EXPECT_GE(after[page], count) << page;
      for (const auto& [page, count] : after)
        EXPECT_LE(count - before[page], logged[page] - logged_before[page]) << page;

      ASSERT_TRUE(Visit(dir, "about"));
      after = CountsOf(ReadFile(stat));
      logged = LoggedVisits(ReadFile(log));
      std::map<std::string, int64_t> expected = before;
      for (const auto& [page, visits] : logged) expected[page] += visits - logged_before[page];
      EXPECT_EQ(after, expected);
      if (finished) {
        EXPECT_EQ(after[c.page], before[c.page] + 1 + (c.page == std::string("about")));
        break;
      }
    }
  }
}

// A few thousand visits at random, among them new pages, counts that gain
// a digit, a deleted or damaged index and visits killed at a random step,
// against a plain table of counts.
TEST(RecordVisit, RandomVisitsAgreeWithAPlainModel) {
  if (!CanTraceChildren()) GTEST_SKIP() << "ptrace is not allowed here";
  TempDir dir;
  const std::string stat = dir.File("counter.txt"), log = dir.File("counter.log");
  std::vector<std::pair<std::string, int64_t>> model = {{"home", 8}, {"news", 97}, {"about", 998}};
  WriteFile(stat, "home=8\r\nnews=97\r\nabout=998\r\n");
  WriteFile(log, "");
  std::mt19937 random(15);
  auto text_of = [&] {
    std::string text;
    for (const auto& [page, count] : model) text += page + "=" + std::to_string(count) + "\r\n";
    return text;
  };
  auto count_in_model = [&](const std::string& page) {
    for (auto& entry : model)
      if (entry.first == page) return ++entry.second;
    model.emplace_back(page, 1);
    return int64_t{1};
  };
  bool after_kill = false;
  for (int i = 0; i < 3000; ++i) {
    SCOPED_TRACE("visit " + std::to_string(i));
    const int roll = static_cast<int>(random() % 100);
    const std::string page = roll < 5 ? "new" + std::to_string(i) : model[random() % model.size()].first;
    if (roll >= 95 && !after_kill) {
      if (random() % 2) {
        fs::remove(stat + kIndexSuffix);
      } else {
        std::fstream index(stat + kIndexSuffix, std::ios::binary | std::ios::in | std::ios::out);
        index.seekp(static_cast<std::streamoff>(random() % 200));
        index.put(static_cast<char>(random()));
      }
    }
    if (roll >= 90 && roll < 95) {
      const std::string before_log = ReadFile(log);
      VisitKilledAtStop(dir, page, 1 + static_cast<int>(random() % 60));
      // A killed visit that reached the log is counted by the next one.
      if (ReadFile(log).size() > before_log.size()) count_in_model(page);
      after_kill = true;
      continue;
    }
    after_kill = false;
    const int64_t expected = count_in_model(page);
    ASSERT_EQ(Visit(dir, page), expected);
    ASSERT_EQ(ReadFile(stat), text_of());
  }
}

// Saves text as the counter file the way an owner's tool does: written
// over the file in place, or to a new file renamed over it (sed -i, most
// editors).
void SaveAsOwner(const std::string& path, const std::string& text, bool in_place) {
  if (in_place) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  } else {
    WriteFile(path + ".edit", text);
    fs::rename(path + ".edit", path);
  }
}

// After visits home, home, about, home, about, an owner's edit of the
// counter file, saved either way, is what the next visit counts from: the
// log's visits are not counted again, and a page the owner removed stays
// removed until it is visited again.
TEST(RecordVisit, TheOwnersEditIsWhatTheNextVisitCountsFrom) {
  const struct { const char* name; const char* edited; const char* after_home; const char* after_about; } cases[] = {
      {"count changed", "home=30\r\nabout=2\r\n", "home=31\r\nabout=2\r\n", "home=31\r\nabout=3\r\n"},
      {"count changed, same length", "home=7\r\nabout=2\r\n", "home=8\r\nabout=2\r\n", "home=8\r\nabout=3\r\n"},
      {"line added", "home=3\r\nabout=2\r\nnews=40\r\n", "home=4\r\nabout=2\r\nnews=40\r\n",
       "home=4\r\nabout=3\r\nnews=40\r\n"},
      {"line removed", "home=3\r\n", "home=4\r\n", "home=4\r\nabout=1\r\n"},
      {"lines reordered", "about=2\r\nhome=3\r\n", "about=2\r\nhome=4\r\n", "about=3\r\nhome=4\r\n"},
      {"last newline dropped", "home=3\r\nabout=2", "home=4\r\nabout=2\r\n", "home=4\r\nabout=3\r\n"},
      {"saved as it was", "home=3\r\nabout=2\r\n", "home=4\r\nabout=2\r\n", "home=4\r\nabout=3\r\n"},
  };
  for (const auto& c : cases) {
    for (bool in_place : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (in_place ? ", saved in place" : ", saved through a new file"));
      TempDir dir;
      const std::string stat = dir.File("counter.txt");
      for (const char* page : {"home", "home", "about", "home", "about"}) ASSERT_TRUE(Visit(dir, page));
      ASSERT_EQ(ReadFile(stat), "home=3\r\nabout=2\r\n");
      SaveAsOwner(stat, c.edited, in_place);
      EXPECT_TRUE(Visit(dir, "home"));
      EXPECT_EQ(ReadFile(stat), c.after_home);
      EXPECT_TRUE(Visit(dir, "about"));
      EXPECT_EQ(ReadFile(stat), c.after_about);
    }
  }
}

// Visits at random, among edits of the counter file of every kind (a count
// changed, a line added, removed or moved, the last newline dropped; saved
// in place or through a new file) and a copy of an older index put back,
// against a plain table of counts that takes the owner's figures as they
// are and adds the visits.
TEST(RecordVisit, RandomVisitsAndOwnersEditsAgreeWithAPlainModel) {
  TempDir dir;
  const std::string stat = dir.File("counter.txt"), index = stat + kIndexSuffix;
  std::vector<std::pair<std::string, int64_t>> model;
  std::vector<std::string> old_indexes;
  std::mt19937 random(24);
  auto text_of = [&] {
    std::string text;
    for (const auto& [page, count] : model) text += page + "=" + std::to_string(count) + "\r\n";
    return text;
  };
  auto visit = [&](const std::string& page) {
    for (auto& entry : model)
      if (entry.first == page) return ++entry.second;
    model.emplace_back(page, 1);
    return int64_t{1};
  };
  for (int step = 0; step < 3000; ++step) {
    const int roll = static_cast<int>(random() % 100);
    std::string did;
    if (roll < 60 || model.empty()) {
      const std::string page = random() % 10 == 0 ? "new" + std::to_string(step)
                                                  : model.empty() ? "home" : model[random() % model.size()].first;
      did = "visit " + page;
      const int64_t expected = visit(page);
      ASSERT_EQ(Visit(dir, page), expected) << step << " " << did;
      ASSERT_EQ(ReadFile(stat), text_of()) << step << " " << did;
      if (random() % 8 == 0) old_indexes.push_back(ReadFile(index));
      continue;
    }
    if (roll < 66 && !old_indexes.empty()) {
      did = "older index put back";
      WriteFile(index, old_indexes[random() % old_indexes.size()]);
    } else {
      const int kind = static_cast<int>(random() % 5);
      auto& entry = model[random() % model.size()];
      if (kind == 0) {
        // Half the time to a count of the same length, which keeps the
        // file's size.
        int64_t lowest = 1;
        while (lowest * 10 <= entry.second) lowest *= 10;
        entry.second = random() % 2 ? (lowest == 1 ? 0 : lowest) + static_cast<int64_t>(random() % (9 * lowest))
                                    : static_cast<int64_t>(random() % 5000);
        did = "count changed";
      } else if (kind == 1) {
        model.emplace_back("owner" + std::to_string(step), static_cast<int64_t>(random() % 100));
        did = "line added";
      } else if (kind == 2) {
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(&entry - model.data()));
        did = "line removed";
      } else {
        std::shuffle(model.begin(), model.end(), random);
        did = "lines reordered";
      }
      std::string text = text_of();
      if (kind == 4 && !text.empty()) {
        text.resize(text.size() - 2);
        did = "last newline dropped";
      }
      const bool in_place = random() % 2;
      did += in_place ? ", in place" : ", through a new file";
      SaveAsOwner(stat, text, in_place);
    }
    for (const auto& [page, count] : model) ASSERT_EQ(StoredPageCount(stat, page), count) << step << " " << did;
  }
}

}  // namespace
}  // namespace counter
