#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "cgitools/error_page.h"
#include "cgitools/multipart.h"
#include "cgitools/toolkit.h"
#include "platform/directory.h"
#include "platform/environment.h"
#include "platform/text.h"

namespace cgitools {

namespace {
constexpr size_t kChunk = 4096;
}

std::string GetEnvVar(std::string_view name) { return platform::GetEnvironment(name); }

std::string ReadRequestData(Toolkit& cgi) {
  std::string method = GetEnvVar("Request_Method");
  if (method == "GET") return GetEnvVar("Query_String");
  if (method != "POST") return "fromcmdline";

  std::string length_text = GetEnvVar("Content_Length");
  if (length_text.empty()) return std::string();
  std::optional<int32_t> length = platform::StrToInt(length_text);
  if (!length || *length < 0) return std::string();

  if (::fcntl(cgi.InputFd, F_GETFD) < 0)
    ShowErrorPage(cgi, "Standard input handle missing!", true, true);

  // The body grows with what arrives: an announced length reserves nothing,
  // and input that ends early ends the body.
  std::string body;
  const size_t wanted = static_cast<size_t>(*length);
  char chunk[kChunk];
  while (body.size() < wanted) {
    size_t ask = std::min(kChunk, wanted - body.size());
    ssize_t got = ::read(cgi.InputFd, chunk, ask);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ShowErrorPage(cgi, "Can not read posted data!", true, true);
    if (got == 0) break;
    body.append(chunk, static_cast<size_t>(got));
  }
  if (IsMultipartRequest(cgi)) return DecodeMultipart(cgi, body);
  return body;
}

std::string EnterScriptDir(Toolkit& cgi) {
  cgi.ScriptName = GetEnvVar("SCRIPT_NAME");
  platform::ChangeDirectory(platform::ExecutableDirectory());
  return platform::CurrentDirectory();
}

}  // namespace cgitools
