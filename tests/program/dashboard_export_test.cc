// The dashboard's downloads: type, file name and the same figures as the
// page, for the overview, a page's story and the visit list.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/program/dashboard_site.h"
#include "tests/support/cgi_site.h"

namespace {

using namespace dashboard_site;
using testsupport::Site;

// Each case pairs a query with its content type, file name part and body start; the visits
// yesterday and today fall inside the seven-day period.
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
    // Every query begins with "format=", which is seven characters, so the next four read "json"
    // for JSON and otherwise "csv" or "csv&".
    const std::string extension = c.query.substr(7, 4) == "json" ? "json" : "csv";
    // The header is compared whole, so an extra, missing or reordered line fails; Split keeps the
    // CR LF that ends the last header line.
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
  // The header row plus one row for each of the seven days, days without visits included;
  // yesterday's row has two visits but one visitor, as both come from 192.0.2.1.
  EXPECT_EQ(Count(body, "\r\n"), 8u);
  EXPECT_TRUE(Has(body, IsoDay(1) + ",2,1\r\n")) << body;
}

// RFC 4180 records: quoted fields may hold commas, quotes (doubled) and line ends.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  // Starts with one record of one empty field, so each character appends to records.back().back()
  // and empty text still yields one record.
  std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Inside quotes a doubled quote stands for one: ++i skips the second and appends it, so "a
      // ""b"", c" reads back as a "b", c.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') records.back().back() += text[++i];
      else if (c == '"') quoted = false;
      else records.back().back() += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      records.back().emplace_back();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      // Outside quotes only CR LF ends a record; a lone CR or LF stays in the field text.
      ++i;
      // A record is opened only if text follows, so the CR LF after the last row adds no empty
      // record and size() counts the rows, header included.
      if (i + 1 < text.size()) records.emplace_back(1);
    } else {
      records.back().back() += c;
    }
  }
  return records;
}

// The visit list's own export holds the hundred on the screen; p=all holds
// every visit of the period, oldest first, whatever their number, and the
// page offers it.
TEST(DashboardExport, EveryVisitOfAMonth) {
  Site site(DASHBOARD_BIN);
  std::vector<LogVisit> visits;
  // i / 173 runs from 0 to 28, so the visits go from 29 days ago to yesterday, oldest first.
  for (int i = 0; i < 5000; ++i) {
    char time[8];
    // The time is i seconds after midnight: i = 3661 gives 010101; the six digits plus the
    // terminating NUL fit in time.
    std::snprintf(time, sizeof time, "%02d%02d%02d", i / 3600 % 24, i / 60 % 60, i % 60);
    // Every third visit, i = 0 included, names a reference with a quote and a comma that CSV must
    // quote; visitors cycle through 200 addresses.
    visits.push_back({29 - i / 173, time, i % 3 ? "home" : "a \"b\", c", "192.0.2." + std::to_string(i % 200)});
  }
  // The visit 45 days ago lies outside the period, so the 5001 records are the header and the 5000
  // visits.
  site.Put("counter.log", LogLines({{45, "120000", "home", "192.0.2.1"}}) + LogLines(visits));
  const std::string period = "from=" + IsoDay(29) + "&to=" + IsoDay(0);

  auto response = Split(site.Get(period + "&view=visits&p=all&format=csv").page);
  EXPECT_TRUE(Has(response.header, "filename=\"dashboard-all-visits-" + IsoDay(29) + "-to-" + IsoDay(0) + ".csv\""));
  const auto records = ParseCsv(response.body);
  ASSERT_EQ(records.size(), 5001u);
  EXPECT_EQ(records[0], (std::vector<std::string>{"date", "time", "page", "visitor"}));
  for (size_t i = 1; i < records.size(); ++i) ASSERT_EQ(records[i].size(), 4u) << i;
  EXPECT_EQ(records[1], (std::vector<std::string>{IsoDay(29), "00:00:00", "a \"b\", c", "192.0.2.0"}));
  EXPECT_EQ(records[5000][3], "192.0.2.199");

  // Filtered to home, 5000 minus the 1667 visits with i % 3 == 0 leaves 3333, all listed and
  // reported as matching.
  const std::string json = Split(site.Get(period + "&view=visits&p=all&format=json&page=home").page).body;
  EXPECT_TRUE(json.starts_with("{\"from\":\"" + IsoDay(29) + "\",\"to\":\"" + IsoDay(0) +
                               "\",\"page\":\"home\",\"visitor\":\"\",\"visits\":[{\"date\":"));
  EXPECT_TRUE(json.ends_with("}],\"matching\":3333}")) << json.substr(json.size() - 100);
  EXPECT_EQ(Count(json, "{\"date\":"), 3333u);

  // Without p=all the export holds the header and the 100 visits of the first screen.
  EXPECT_EQ(ParseCsv(Split(site.Get(period + "&view=visits&format=csv").page).body).size(), 101u);
  EXPECT_TRUE(Has(site.Get(period + "&view=visits").page,
                  "All 5000 visits as <a href=\"dashboard?from=" + IsoDay(29) + "&amp;to=" + IsoDay(0) +
                      "&amp;view=visits&amp;p=all&amp;format=csv\" download>CSV</a> or "));
}

// An impossible February day makes even a JSON request answer 400 with a plain-text body.
TEST(DashboardExport, BadPeriodIsAPlainTextError) {
  Site site(DASHBOARD_BIN);
  auto response = Split(site.Get("from=2026-02-30&format=json").page);
  EXPECT_TRUE(response.header.starts_with("Status: 400 Bad Request\r\nContent-type: text/plain; charset=utf-8\r\n"));
  EXPECT_FALSE(response.body.empty());
}

}  // namespace
