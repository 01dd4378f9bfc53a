// Writes the dashboard's overview of the last 30 days as JSON, for the
// site in DIR: the data layer's whole cost in one run, without the pages.
//
//   dashboard_figures DIR
#include <cstdio>
#include <string>

#include "dashboard/export_json.h"
#include "dashboard/log_figures.h"
#include "platform/clock.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: dashboard_figures DIR\n");
    return 2;
  }
  const std::time_t now = platform::Now();
  const dashboard::Sources sources = dashboard::ReadSources(std::string(argv[1]) + "/", now);
  dashboard::Overview overview =
      dashboard::BuildOverview(sources, dashboard::DefaultPeriod(dashboard::Today(now)));
  std::string json = dashboard::OverviewJson(overview);
  std::fwrite(json.data(), 1, json.size(), stdout);
  return 0;
}
