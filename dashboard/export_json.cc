/*
 * Turns the figure structs into JSON text by joining strings, each key in a fixed order with no
 * whitespace. Every text goes through JsonString, which first reads the bytes through ToUtf8 and
 * then escapes quotes, backslashes and control bytes, while numbers go through std::to_string.
 * VisitsJsonStart and VisitsJsonEnd leave the visits array open between them, so a caller can
 * write the visits as it reads them.
 */
#include "dashboard/export_json.h"

#include <cstdio>

#include "dashboard/text_encoding.h"

namespace dashboard {

namespace {

// Written in decimal by std::to_string, which gives a leading "-" for a negative count.
std::string Number(int64_t n) { return std::to_string(n); }

// N is 24 for hours and 7 for weekdays. The array is written whole, zeros included, so a reader
// can index it by hour or by weekday.
template <size_t N>
std::string NumberArray(const std::array<int64_t, N>& numbers) {
  std::string json = "[";
  for (size_t i = 0; i < N; ++i) {
    if (i) json += ",";
    json += Number(numbers[i]);
  }
  return json + "]";
}

std::string DaysJson(const std::vector<DayFigures>& days) {
  std::string json = "[";
  for (size_t i = 0; i < days.size(); ++i) {
    if (i) json += ",";
    json += "{\"date\":" + JsonString(days[i].date) + ",\"visits\":" + Number(days[i].visits) +
            ",\"visitors\":" + Number(days[i].visitors) + "}";
  }
  return json + "]";
}

// The key is either written as true or left out, never written as false, so a reader must take a
// missing key as not estimated.
std::string Estimated(bool estimated) { return estimated ? ",\"visitors_estimated\":true" : ""; }

// Present only when there is a counter file to take it from.
std::string AllTime(bool known, const PageFigures& page) {
  return known ? ",\"all_time\":" + Number(page.all_time) : "";
}

}  // namespace

std::string JsonString(std::string_view bytes) {
  std::string json = "\"";
  // The bytes go through ToUtf8 first, so the escaping below works on its output one byte at a
  // time.
  for (char c : ToUtf8(bytes)) {
    switch (c) {
      case '"': json += "\\\""; break;
      case '\\': json += "\\\\"; break;
      case '\n': json += "\\n"; break;
      case '\r': json += "\\r"; break;
      case '\t': json += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
          json += escape;
        } else {
          json += c;
        }
    }
  }
  return json + "\"";
}

std::string OverviewJson(const Overview& o) {
  std::string json = "{\"from\":" + JsonString(o.period.from) + ",\"to\":" + JsonString(o.period.to) +
                     ",\"visits\":" + Number(o.totals.visits) + ",\"visitors\":" +
                     Number(o.totals.visitors) + Estimated(o.totals.visitors_estimated) +
                     ",\"days\":" + DaysJson(o.days) + ",\"pages\":[";
  for (size_t i = 0; i < o.pages.size(); ++i) {
    const PageFigures& page = o.pages[i];
    if (i) json += ",";
    // Each page's visitor figure carries the estimate flag of the period's totals, not a flag of
    // its own.
    json += "{\"ref\":" + JsonString(page.ref) + ",\"address\":" +
            JsonString(page.address) + ",\"visits\":" + Number(page.visits) +
            ",\"visitors\":" + Number(page.visitors) + Estimated(o.totals.visitors_estimated) +
            AllTime(o.has_all_time, page) + "}";
  }
  // The previous period carries its own estimate flag, separate from the flag of the current
  // totals.
  json += "],\"hours\":" + NumberArray(o.hours) + ",\"weekdays\":" + NumberArray(o.weekdays) +
          ",\"previous\":{\"visits\":" + Number(o.previous.visits) + ",\"visitors\":" +
          Number(o.previous.visitors) + Estimated(o.previous.visitors_estimated) + "}}";
  return json;
}

std::string PageStoryJson(const PageStory& s) {
  return "{\"from\":" + JsonString(s.period.from) + ",\"to\":" + JsonString(s.period.to) +
         ",\"ref\":" + JsonString(s.page.ref) + ",\"address\":" + JsonString(s.page.address) +
         ",\"visits\":" + Number(s.page.visits) + ",\"visitors\":" + Number(s.page.visitors) +
         Estimated(s.visitors_estimated) + AllTime(s.has_all_time, s.page) + ",\"days\":" + DaysJson(s.days) +
         ",\"hours\":" + NumberArray(s.hours) + "}";
}

std::string VisitListJson(const VisitList& list, const VisitFilter& filter) {
  // page_number is taken from the list, not from the filter, and has_next is written as a bare
  // JSON boolean.
  std::string json = "{\"from\":" + JsonString(filter.period.from) + ",\"to\":" +
                     JsonString(filter.period.to) + ",\"page\":" + JsonString(filter.page) +
                     ",\"visitor\":" + JsonString(filter.visitor) + ",\"page_number\":" +
                     Number(list.page_number) + ",\"matching\":" + Number(list.matching) +
                     ",\"has_next\":" + (list.has_next ? "true" : "false") + ",\"visits\":[";
  for (size_t i = 0; i < list.visits.size(); ++i) {
    if (i) json += ",";
    json += VisitJson(list.visits[i]);
  }
  return json + "]}";
}

std::string VisitJson(const Visit& visit) {
  return "{\"date\":" + JsonString(visit.date) + ",\"time\":" + JsonString(visit.time) +
         ",\"ref\":" + JsonString(visit.ref) + ",\"visitor\":" + JsonString(visit.address) + "}";
}

std::string VisitsJsonStart(const VisitFilter& filter) {
  return "{\"from\":" + JsonString(filter.period.from) + ",\"to\":" + JsonString(filter.period.to) +
         ",\"page\":" + JsonString(filter.page) + ",\"visitor\":" + JsonString(filter.visitor) +
         ",\"visits\":[";
}

// The count goes last because a streamed export knows it only after every visit has been written.
std::string VisitsJsonEnd(int64_t matching) { return "],\"matching\":" + Number(matching) + "}"; }

}  // namespace dashboard
