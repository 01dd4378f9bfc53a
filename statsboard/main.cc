// statsboard: the hit counter's statistics viewer, a CGI program.
#include <unistd.h>

#include "platform/clock.h"
#include "platform/run_main.h"
#include "statsboard/viewer.h"

int main() {
  platform::Output out{STDOUT_FILENO, {}};
  const std::time_t now = platform::Now();
  return platform::RunMain(out, [&out, now] { statsboard::RunViewer(out, now); });
}
