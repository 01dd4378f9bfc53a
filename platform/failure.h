// How a run ends early.
//
// Two ways out of the middle of a run exist. EndOfRun is the normal end after
// an error page: everything written so far is flushed and the exit status is
// 0. Failure is an unhandled failure of the kind the run-time library would
// report: main writes one line naming its kind and message, exit status 1.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

struct EndOfRun {};

struct Failure : std::runtime_error {
  Failure(std::string kind, const std::string& message)
      : std::runtime_error(message), kind(std::move(kind)) {}
  std::string kind;
};

}  // namespace platform
