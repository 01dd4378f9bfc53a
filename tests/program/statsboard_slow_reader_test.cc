// The counter appends to the log under an exclusive lock. A viewer whose
// page waits for a slow reader must not keep it out: the viewer holds its
// shared lock only while it takes the log's size, and writes the lines up
// to that size, not the ones appended since.
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/support/cgi_site.h"

namespace {

using testsupport::Site;

// Reads from fd until the text holds `until` (or to the end when empty).
void ReadUntil(int fd, std::string& text, const std::string& until) {
  char buffer[4096];
  while (until.empty() || text.find(until) == std::string::npos) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return;
    text.append(buffer, static_cast<size_t>(n));
  }
}

TEST(StatsboardSlowReader, CounterAppendsWhileThePageWaitsForItsReader) {
  Site site{STATSBOARD_BIN};
  constexpr int kLines = 20000;  // a page far larger than a pipe holds
  std::string log;
  for (int i = 0; i < kLines; ++i)
    log += "20020315143005 home;10.0.0." + std::to_string(i % 250) + ";\r\n";
  site.Put("counter.log", log);

  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::close(out[1]);
    char query[] = "QUERY_STRING=reqtype=viewlog", method[] = "REQUEST_METHOD=GET",
         script[] = "SCRIPT_NAME=/cgi-bin/statsboard";
    char* envp[] = {query, method, script, nullptr};
    char* argv[] = {site.program.data(), nullptr};
    ::execve(site.program.c_str(), argv, envp);
    ::_exit(127);
  }
  ::close(out[1]);
  std::string page;
  ReadUntil(out[0], page, "<tr bgcolor=#FFFFFF>");  // the rows have begun

  // Now the viewer fills the pipe and waits. The counter's lock must come.
  int fd = ::open(site.Path("counter.log").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  bool locked = false;
  while (!(locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(locked) << "the viewer kept the log locked while its reader was slow";
  const std::string late = "20020316000000 late;10.9.9.9;\r\n";
  EXPECT_EQ(::write(fd, late.data(), late.size()), static_cast<ssize_t>(late.size()));
  ::close(fd);

  ReadUntil(out[0], page, "");
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  size_t rows = 0;
  for (size_t at = page.find("<tr bgcolor=#FFFFFF>"); at != std::string::npos;
       at = page.find("<tr bgcolor=#FFFFFF>", at + 1))
    ++rows;
  EXPECT_EQ(rows, static_cast<size_t>(kLines));
  EXPECT_EQ(page.find("late"), std::string::npos);
  EXPECT_TRUE(page.ends_with("</BODY></HTML>\r\n"));
}

}  // namespace
