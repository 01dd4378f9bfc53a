// The HTML error page: the built-in page, or the file named by the
// toolkit's error template with the message in place of its first
// "%%message%%". The built-in page ends with the program's contact link.
#pragma once

#include <string_view>

#include "cgitools/toolkit.h"

namespace cgitools {

// What a call of ShowErrorPage writes, and whether the run goes on.
enum class ErrorPageMode {
  // "Content-type: text/html", an empty line, the page; then the run ends
  // with exit status 0 (throws platform::EndOfRun). How every program
  // answers a request it cannot serve.
  kWithHeaderThenEnd,
  // The page alone, and the call returns: for a caller that has written
  // the header and goes on after the page.
  kPageOnly,
};

void ShowErrorPage(Toolkit& cgi, std::string_view message, ErrorPageMode mode);

}  // namespace cgitools
