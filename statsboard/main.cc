// statsboard: the hit counter's statistics viewer, a CGI program.
#include <unistd.h>

#include "platform/clock.h"
#include "platform/run_main.h"
#include "statsboard/viewer.h"

int main() {
  platform::Output out{STDOUT_FILENO, {}};
  statsboard::Viewer viewer;
  viewer.cgi.Out = &out;
  viewer.Now = platform::Now();
  return platform::RunMain(out, [&viewer] { statsboard::RunViewer(viewer); });
}
