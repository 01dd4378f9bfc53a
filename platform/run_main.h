// The handler every main runs its body under: the normal end, the end after
// an error page and an unhandled failure each flush the page and give their
// exit status.
//
// An unhandled failure is reported on one line "kind: message". When the
// page has begun, the line follows what was written; when nothing was
// written yet, it comes after a CGI header of its own, status 500 and plain
// text, so that the web server reports a failure and not an empty page. The
// line also goes to standard error, which the server keeps in its log.
#pragma once

#include <functional>

#include "platform/output.h"

namespace platform {

// Runs body. Returns 0 after a normal end or EndOfRun. After any other
// exception reports it as above and returns 1.
int RunMain(Output& out, const std::function<void()>& body);

}  // namespace platform
