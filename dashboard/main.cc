// dashboard: the hit counter's dashboard of visits, a CGI program.
#include <unistd.h>

#include "dashboard/dashboard.h"
#include "platform/clock.h"
#include "platform/run_main.h"

int main() {
  platform::Output out{STDOUT_FILENO, {}};
  const std::time_t now = platform::Now();
  return platform::RunMain(out, [&out, now] { dashboard::RunDashboard(out, now); });
}
