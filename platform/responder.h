// A program that answers requests one at a time, as CGI or as FastCGI.
//
// Started by a web server as a CGI program, the process answers the one
// request of its environment on standard output and is done. Started as a
// FastCGI application (its standard input a listening socket, which is how
// a server or spawn-fcgi starts one), it answers request after request, each
// with its own parameters, until the server stops it; a busy site then
// starts no process per request. The answer is the same bytes either way.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// A request's CGI variable by name, looked up as GetEnvironment does.
using RequestVariable = std::function<std::string(std::string_view name)>;

// Runs answer for each request and writes what it returns (CGI header
// lines, an empty line, the body) as the response. Returns the exit status.
int ServeRequests(const std::function<std::string(const RequestVariable&)>& answer);

}  // namespace platform
