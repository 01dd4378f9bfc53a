// Running a built program as a FastCGI application, as a web server's
// FastCGI module does: the program gets a listening Unix socket as its
// standard input, and each request goes over a new connection to it.
#pragma once

#include <map>
#include <string>
#include <sys/types.h>

namespace testsupport {

struct FastCgiApp {
  // Starts program (in its own directory) on a socket in that directory.
  explicit FastCgiApp(const std::string& program);
  ~FastCgiApp();  // stops the program
  FastCgiApp(const FastCgiApp&) = delete;
  FastCgiApp& operator=(const FastCgiApp&) = delete;

  // Sends one responder request with these parameters and an empty body;
  // gives everything the program wrote to its output stream.
  std::string Request(const std::map<std::string, std::string>& params) const;

  std::string socket_path;
  pid_t pid = -1;
};

}  // namespace testsupport
