// Running a built program as a web server would: in its own site
// directory, with a CGI environment and a body on standard input.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace testsupport {

struct CgiResult {
  std::string page;    // everything written to standard output
  std::string errors;  // everything written to standard error
  int status = -1;   // exit status
};

// A temporary site directory holding a copy of a program. Removed with all
// it holds when the Site goes away.
struct Site {
  explicit Site(const std::string& program_path);

  // Writes a file below the site directory (folders are made as needed).
  void Put(const std::string& relative_path, const std::string& content) const;
  std::string Path(const std::string& relative_path) const;

  // Runs the program with exactly these environment variables (and PATH,
  // TZ and LANG from the test's own environment unless given).
  // With stdin_open false the program starts with standard input closed.
  CgiResult Run(const std::map<std::string, std::string>& env, const std::string& body = "",
                bool stdin_open = true) const;
  // A GET request with the given query string.
  CgiResult Get(const std::string& query) const;

  TempDir folder;
  const std::string dir = folder.path;
  std::string program;
};

// The local date of now, minus days, as yyyymmdd.
std::string DayKey(int days_ago = 0);

}  // namespace testsupport
