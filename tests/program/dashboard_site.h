// A temporary site for the dashboard: a visit log of days counted back
// from today, so that the default period (the last 30 days) holds them.
#pragma once

#include <string>
#include <vector>

#include "tests/support/cgi_site.h"

namespace dashboard_site {

struct LogVisit {
  int days_ago;
  std::string time;  // hhmmss
  std::string ref;
  std::string address;
};

inline std::string LogLines(const std::vector<LogVisit>& visits) {
  std::string log;
  for (const auto& v : visits) log += testsupport::DayKey(v.days_ago) + v.time + " " + v.ref + ";" + v.address + ";\r\n";
  return log;
}

inline std::string IsoDay(int days_ago) {
  const std::string key = testsupport::DayKey(days_ago);
  return key.substr(0, 4) + "-" + key.substr(4, 2) + "-" + key.substr(6, 2);
}

// The CGI header (up to the empty line) and the body of a response.
struct Response {
  std::string header;
  std::string body;
};

inline Response Split(const std::string& page) {
  const size_t end = page.find("\r\n\r\n");
  if (end == std::string::npos) return {page, ""};
  return {page.substr(0, end + 2), page.substr(end + 4)};
}

inline size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

inline bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace dashboard_site
