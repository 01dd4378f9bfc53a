/*
 * Runs a program as a web server runs a CGI script. The constructor copies the program into a
 * temporary site directory, and Put adds data files beside it. Run forks the copy with a built
 * environment, feeds the body on standard input, and collects its output, errors and exit status.
 */
#include "tests/support/cgi_site.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <signal.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

// The initializer reads dir, which works only because dir is declared after folder and before
// program.
Site::Site(const std::string& program_path)
    : program(dir + "/" + fs::path(program_path).filename().string()) {
  fs::copy_file(program_path, program);
  fs::permissions(program, fs::perms::owner_all);
}

std::string Site::Path(const std::string& relative_path) const { return dir + "/" + relative_path; }

void Site::Put(const std::string& relative_path, const std::string& content) const {
  WriteFile(Path(relative_path), content);
}

CgiResult Site::Run(const std::map<std::string, std::string>& env, const std::string& body,
                     bool stdin_open) const {
  std::map<std::string, std::string> all = env;
  // PATH, TZ, LANG, LC_ALL and FONTCONFIG_FILE pass through from the test's own environment unless
  // env already sets them.
  for (const char* inherited : {"PATH", "TZ", "LANG", "LC_ALL", "FONTCONFIG_FILE"})
    if (!all.count(inherited))
      if (const char* value = std::getenv(inherited)) all[inherited] = value;
  std::vector<std::string> entries;
  for (const auto& [name, value] : all) entries.push_back(name + "=" + value);
  std::vector<char*> envp;
  // envp points into the strings held by entries, so entries must stay unchanged until execve.
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);

  int in[2], out[2], err[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = ::fork();
  if (pid == 0) {
    if (stdin_open) ::dup2(in[0], 0);
    else ::close(0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
    ::chdir("/");
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    ::execve(program.c_str(), argv, envp.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // The body is written on its own thread, so a program that answers before reading all its input
  // cannot deadlock. SIGPIPE is ignored, so an early exit ends the loop with a failed write.
  std::thread feeder([fd = in[1], &body] {
    ::signal(SIGPIPE, SIG_IGN);
    size_t done = 0;
    while (done < body.size()) {
      ssize_t n = ::write(fd, body.data() + done, body.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::close(fd);
  });
  CgiResult result;
  auto drain = [](int fd, std::string& text) {
    char buffer[65536];
    for (;;) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
  };
  // Standard error drains on a second thread, so a program that fills that pipe cannot stall while
  // the parent reads standard output.
  std::thread error_reader(drain, err[0], std::ref(result.errors));
  drain(out[0], result.page);
  error_reader.join();
  feeder.join();
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A death by signal maps to 128 plus the signal number, as shells report it; a segmentation
  // fault (signal 11) gives 139.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

CgiResult Site::Get(const std::string& query) const {
  return Run({{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", query}, {"SCRIPT_NAME", "/cgi-bin/statsboard"}});
}

std::string DayKey(int days_ago) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  // mktime normalizes a day of zero or less, so 1 March 2024 minus one day becomes 29 February.
  // Noon keeps a daylight-saving shift from moving the date.
  tm.tm_mday -= days_ago;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  std::time_t then = std::mktime(&tm);
  ::localtime_r(&then, &tm);
  char text[48];
  std::snprintf(text, sizeof text, "%04d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return text;
}

}  // namespace testsupport
