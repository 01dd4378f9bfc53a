// The CGI toolkit's module state and request intake.
//
// Both programs hold one Toolkit for the run. The two programs differ in two
// small ways, chosen by `variant`: the viewer reads quoted field values, and
// the two write different contact links on the error page.
#pragma once

#include <string>
#include <string_view>

#include "platform/output.h"

namespace cgitools {

enum class Variant { Viewer, Builder };

struct Toolkit {
  Variant variant = Variant::Viewer;
  std::string ErrorTemplate = "default";
  std::string ScriptName;
  std::string TempFileRoot;
  std::string Boundary;
  std::string UploadFileName;
  int InputFd = 0;                     // where a POST body is read from
  platform::Output* Out = nullptr;     // where pages go
};

inline Toolkit NewToolkit(Variant variant) {
  Toolkit cgi;
  cgi.variant = variant;
  return cgi;
}

// The value of an environment variable, name matched ignoring case; empty
// when unset.
std::string GetEnvVar(std::string_view name);

// The request as one text: the query string of a GET, the body of a POST
// (a multipart body decoded into fields), or "fromcmdline" for any other
// method. Ends the run with the error page when the body cannot be read or
// decoded.
std::string ReadRequestData(Toolkit& cgi);

// Stores SCRIPT_NAME, makes the program's directory current and returns the
// current directory.
std::string EnterScriptDir(Toolkit& cgi);

}  // namespace cgitools
