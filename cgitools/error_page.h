// The HTML error page: the built-in page, or the file named by
// error_template with the message in place of its first "%%message%%".
// The built-in page ends with the caller's contact link (Toolkit::Contact).
#pragma once

#include <string_view>

#include "cgitools/toolkit.h"

namespace cgitools {

// Writes the page (after the CGI header when header is set) and, when stop
// is set, ends the run with exit status 0 (throws platform::EndOfRun).
void ShowErrorPage(Toolkit& cgi, std::string_view message, bool header, bool stop);

}  // namespace cgitools
