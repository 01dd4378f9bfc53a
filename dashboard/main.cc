// dashboard: the hit counter's dashboard of visits, a CGI program.
#include <unistd.h>

#include "dashboard/dashboard.h"
#include "platform/clock.h"
#include "platform/run_main.h"

int main() {
  platform::Output out{STDOUT_FILENO, {}};
  dashboard::Dashboard board;
  board.cgi.out = &out;
  board.now = platform::Now();
  return platform::RunMain(out, [&board] { dashboard::RunDashboard(board); });
}
