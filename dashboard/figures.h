// The figures the dashboard shows and exports, as plain data.
//
// A visit is one line of the visit log; a visitor is a distinct address.
// Dates are the log's local dates, written yyyy-mm-dd here. The pages,
// charts, CSV and JSON are all written from these structs, so that every
// form of an answer carries the same numbers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace dashboard {

// A closed range of local days, both ends included, as yyyy-mm-dd.
struct Period {
  std::string from;
  std::string to;
};

struct DayFigures {
  std::string date;  // yyyy-mm-dd
  int64_t visits = 0;
  int64_t visitors = 0;
};

struct PageFigures {
  std::string ref;      // page reference, as the log holds it
  std::string address;  // from the page-reference file; empty when unlisted
  int64_t visits = 0;
  int64_t visitors = 0;
  int64_t all_time = 0;  // the counter file's count, since the counter began
};

struct Totals {
  int64_t visits = 0;
  int64_t visitors = 0;
  bool visitors_estimated = false;  // an estimate for long periods
};

// The overview of a period, and of the period of equal length before it.
struct Overview {
  Period period;
  Totals totals;
  std::vector<DayFigures> days;     // one per day of the period, oldest first
  std::vector<PageFigures> pages;   // most visits first
  bool has_all_time = false;        // the pages' all_time: there is a counter file
  std::array<int64_t, 24> hours{};  // visits by hour of day
  std::array<int64_t, 7> weekdays{};  // visits by day of week, Monday first
  Totals previous;
};

// One page's story over a period.
struct PageStory {
  Period period;
  PageFigures page;  // its visits and visitors in the period
  bool has_all_time = false;  // page.all_time: there is a counter file
  bool visitors_estimated = false;
  std::vector<DayFigures> days;
  std::array<int64_t, 24> hours{};
};

// One visit as the list shows it.
struct Visit {
  std::string date;  // yyyy-mm-dd
  std::string time;  // hh:mm:ss
  std::string ref;
  std::string address;  // the visitor address as logged
};

// What the visit list is filtered by; empty texts filter nothing.
struct VisitFilter {
  Period period;
  std::string page;
  std::string visitor;
  int64_t page_number = 1;  // 100 visits a page, newest first
};

struct VisitList {
  std::vector<Visit> visits;  // newest first, at most 100
  int64_t matching = 0;       // visits that match the filter in all
  int64_t page_number = 1;
  bool has_next = false;
};

inline constexpr int64_t kVisitsPerPage = 100;
// The visit list's page "p=all", with format=csv or json: every visit of
// the filtered period, oldest first, instead of a page of a hundred.
inline constexpr const char* kEveryVisit = "all";

}  // namespace dashboard
