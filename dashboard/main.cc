// dashboard: the hit counter's dashboard of visits, a CGI program.
#include <unistd.h>

#include "dashboard/dashboard.h"
#include "platform/clock.h"
#include "platform/heap.h"
#include "platform/run_main.h"

int main() {
  // A run touches a few MiB of heap for the days it counts or reads.
  platform::UseLargeHeapPages();
  platform::Output out{STDOUT_FILENO, {}};
  dashboard::Dashboard board;
  board.cgi.out = &out;
  board.now = platform::Now();
  return platform::RunMain(out, [&board] { dashboard::RunDashboard(board); });
}
