/*
 * Answers requests in one of two ways. As CGI it answers once, taking variables from the
 * environment and writing to standard output. Otherwise it runs a FastCGI accept loop, in which
 * each request's variables come from its own parameter array and the answer goes to that request's
 * output stream.
 */
#include "platform/responder.h"

#include <climits>
#include <fcgiapp.h>
#include <unistd.h>

#include "platform/descriptor.h"
#include "platform/environment.h"

namespace platform {

namespace {

// FCGX_PutStr takes an int count.
bool PutAll(std::string_view text, FCGX_Stream* out) {
  while (!text.empty()) {
    // Pieces of at most INT_MAX bytes keep the cast to FCGX_PutStr's int count exact; a short put
    // ends the loop with false.
    const int piece = static_cast<int>(std::min<size_t>(text.size(), INT_MAX));
    if (FCGX_PutStr(text.data(), piece, out) != piece) return false;
    text.remove_prefix(static_cast<size_t>(piece));
  }
  return true;
}

}  // namespace

int ServeRequests(const std::function<std::string(const RequestVariable&)>& answer) {
  if (FCGX_IsCGI()) {
    WriteAll(STDOUT_FILENO, answer([](std::string_view name) { return GetEnvironment(name); }));
    return 0;
  }
  // A failed FastCGI setup ends the process with status 1 before any request is accepted.
  if (FCGX_Init() != 0) return 1;
  FCGX_Request request;
  if (FCGX_InitRequest(&request, 0, 0) != 0) return 1;
  while (FCGX_Accept_r(&request) >= 0) {
    const char* const* params = request.envp;
    PutAll(answer([params](std::string_view name) { return LookUpVariable(params, name); }), request.out);
    FCGX_Finish_r(&request);
  }
  return 0;
}

}  // namespace platform
