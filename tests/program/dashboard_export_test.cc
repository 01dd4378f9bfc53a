// The dashboard's downloads: type, file name and the same figures as the
// page, for the overview, a page's story and the visit list.
#include <gtest/gtest.h>

#include "tests/program/dashboard_site.h"
#include "tests/support/cgi_site.h"

namespace {

using namespace dashboard_site;
using testsupport::Site;

TEST(DashboardExport, TypesAndFileNames) {
  Site site(DASHBOARD_BIN);
  site.Put("counter.log", LogLines({{1, "090000", "home", "192.0.2.1"}, {0, "090000", "home", "192.0.2.2"}}));
  const std::string period = "from=" + IsoDay(6) + "&to=" + IsoDay(0);
  const std::string span = IsoDay(6) + "-to-" + IsoDay(0);
  const struct {
    std::string query;
    std::string type;
    std::string file;
    std::string starts;
  } cases[] = {
      {"format=csv", "text/csv; charset=utf-8; header=present", "overview", "date,visits,visitors\r\n"},
      {"format=json", "application/json", "overview", "{"},
      {"format=csv&page=home", "text/csv; charset=utf-8; header=present", "page", "date,visits,visitors\r\n"},
      {"format=json&page=home", "application/json", "page", "{"},
      {"format=csv&view=visits", "text/csv; charset=utf-8; header=present", "visits", "date,time,page,visitor\r\n"},
      {"format=json&view=visits", "application/json", "visits", "{"},
  };
  for (const auto& c : cases) {
    auto result = site.Get(period + "&" + c.query);
    EXPECT_EQ(result.status, 0);
    auto response = Split(result.page);
    const std::string extension = c.query.substr(7, 4) == "json" ? "json" : "csv";
    EXPECT_EQ(response.header, "Content-type: " + c.type + "\r\nContent-Disposition: attachment; filename=\"dashboard-" +
                                   c.file + "-" + span + "." + extension + "\"\r\nX-Content-Type-Options: nosniff\r\n")
        << c.query;
    EXPECT_TRUE(response.body.starts_with(c.starts)) << c.query << "\n" << response.body;
  }
}

TEST(DashboardExport, CsvHasARowPerDayOfThePeriod) {
  Site site(DASHBOARD_BIN);
  site.Put("counter.log", LogLines({{1, "090000", "home", "192.0.2.1"}, {1, "100000", "home", "192.0.2.1"}}));
  const std::string body = Split(site.Get("from=" + IsoDay(6) + "&to=" + IsoDay(0) + "&format=csv").page).body;
  EXPECT_EQ(Count(body, "\r\n"), 8u);
  EXPECT_TRUE(Has(body, IsoDay(1) + ",2,1\r\n")) << body;
}

TEST(DashboardExport, BadPeriodIsAPlainTextError) {
  Site site(DASHBOARD_BIN);
  auto response = Split(site.Get("from=2026-02-30&format=json").page);
  EXPECT_TRUE(response.header.starts_with("Status: 400 Bad Request\r\nContent-type: text/plain; charset=utf-8\r\n"));
  EXPECT_FALSE(response.body.empty());
}

}  // namespace
