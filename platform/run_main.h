// The handler every main runs its body under: the normal end, the end after
// an error page and an unhandled failure each flush the page and give their
// exit status.
#pragma once

#include <functional>

#include "platform/output.h"

namespace platform {

// Runs body. Returns 0 after a normal end or EndOfRun. After any other
// exception writes one line "kind: message" to out and returns 1.
int RunMain(Output& out, const std::function<void()>& body);

}  // namespace platform
