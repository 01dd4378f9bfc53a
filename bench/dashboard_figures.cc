// Writes the dashboard's overview of the last 30 days as JSON, for the
// site in DIR: the data layer's whole cost in one run, without the pages.
//
//   dashboard_figures DIR [--no-summary]
#include <cstdio>
#include <cstring>
#include <string>

#include "dashboard/export_json.h"
#include "dashboard/log_figures.h"
#include "platform/clock.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: dashboard_figures DIR [--no-summary]\n");
    return 2;
  }
  const std::time_t now = platform::Now();
  dashboard::Sources sources = dashboard::ReadSources(std::string(argv[1]) + "/", now);
  sources.use_summary = !(argc > 2 && std::strcmp(argv[2], "--no-summary") == 0);
  dashboard::Overview overview =
      dashboard::BuildOverview(sources, dashboard::DefaultPeriod(dashboard::Today(now)));
  std::string json = dashboard::OverviewJson(overview);
  std::fwrite(json.data(), 1, json.size(), stdout);
  return 0;
}
