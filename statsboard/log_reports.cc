#include "statsboard/log_reports.h"

#include <string>

#include "cgitools/escape.h"
#include "cgitools/field_lookup.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "statsboard/counter_stats.h"
#include "statsboard/log_filters.h"
#include "statsboard/page_files.h"
#include "statsboard/visit_log.h"

namespace statsboard {

namespace {

const char* const kNoLogFile = "No Log File!";

const char* const kTableHead[] = {
    "<table width=540 border=1 bgcolor=#FFFF00>",
    "<tr><td><center><b>COUNTER LOG FILE</b></center></td></tr>",
    "</table><table width=540 border=1 bgcolor=#F0F0F0><tr>",
    "<td width=20% align=center><font size=-1>Date</td>",
    "<td width=20% align=center><font size=-1>Time</td>",
    "<td width=35% align=center><font size=-1>Page</td>",
    "<td width=25% align=center><font size=-1>Visitor</td>",
};

bool GetField(const Viewer& v, std::string_view name, std::string& value) {
  return cgitools::GetFieldValue(v.RequestData, name, value, cgitools::Quoting::Quoted);
}

std::string PageLink(const Viewer& v, std::string_view line) {
  auto page_ref = PageReference(line);
  if (!page_ref) return {};
  std::string address = LookupPageName(v.PageRefs, *page_ref);
  if (address.empty()) return {};
  return "<a href=" + cgitools::HrefEscape(address) + ">" + cgitools::HtmlEscape(address) + "</a>";
}

std::string VisitorLink(const Viewer& v, std::string_view line) {
  std::string_view visitor = VisitorAddress(line);
  if (visitor.empty()) return {};
  return "<a href=" + cgitools::HrefEscape(v.cgi.ScriptName) +
         "?reqtype=ipselect&ipaddr=" + cgitools::HrefEscape(cgitools::QueryEncode(visitor, false)) +
         ">" + cgitools::HtmlEscape(visitor) + "</a>";
}

// The date and time cells take the line's characters by position, so a
// malformed line puts any text there; it is escaped like the other cells.
void WriteLogRow(Viewer& v, std::string_view line) {
  auto at = [line](size_t first, size_t count) {
    return cgitools::HtmlEscape(Characters(line, first, count));
  };
  Line(v, "<tr bgcolor=#FFFFFF>");
  Line(v, "<td width=20% align=center><font size=-1>" + at(1, 4) + "/" + at(5, 2) + "/" + at(7, 2) +
              "</td>");
  Line(v, "<td width=20% align=center><font size=-1>" + at(9, 2) + ":" + at(11, 2) + ":" +
              at(13, 2) + "</td>");
  Line(v, "<td width=35% align=left><font size=-1>&nbsp;" + PageLink(v, line) + "</td>");
  Line(v, "<td width=25% align=left><font size=-1>&nbsp;" + VisitorLink(v, line) + "</td></tr>");
}

}  // namespace

void ShowLogTable(Viewer& v, platform::LineStream& log,
                  const std::function<bool(std::string_view)>& keep) {
  for (const char* line : kTableHead) Line(v, line);
  platform::ForEachLine(log, [&](std::string_view line) {
    if (keep(line) && !line.empty()) WriteLogRow(v, line);
  });
  Line(v, "</table>");
}

void ShowWholeLog(Viewer& v) {
  if (!platform::FileExists(v.LogFilePath)) {
    Line(v, kNoLogFile);
    return;
  }
  platform::LineStream log = platform::OpenLineStream(v.LogFilePath);
  ShowLogTable(v, log, [](std::string_view) { return true; });
}

void ShowDateRange(Viewer& v) {
  if (!platform::FileExists(v.LogFilePath)) {
    Line(v, kNoLogFile);
    return;
  }
  platform::LineStream log = platform::OpenLineStream(v.LogFilePath);
  std::string start, end;
  // Without a start the range begins with the day of the first line, the
  // oldest visit; it is known once that line is read.
  bool start_pending = !GetField(v, "startdate=", start);
  if (!GetField(v, "enddate=", end)) end = platform::DateKey(v.Now);
  ShowLogTable(v, log, [&](std::string_view line) {
    if (start_pending) {
      start = Characters(line, 1, 8);
      start_pending = false;
    }
    return InDateRange(line, start, end);
  });
}

void ShowVisitorLog(Viewer& v) {
  if (!platform::FileExists(v.LogFilePath)) {
    Line(v, kNoLogFile);
    return;
  }
  std::string address;
  if (!GetField(v, "ipaddr=", address) || address.empty()) {
    Line(v, "Invalid IP Address!");
    return;
  }
  address = platform::Trim(address);
  platform::LineStream log = platform::OpenLineStream(v.LogFilePath);
  Line(v, "<font color=#0000FF>");
  Line(v, "<center><b>TRACKING VISITOR " + cgitools::HtmlEscape(address) +
              "</center></b></font><br>");
  ShowLogTable(v, log, [&address](std::string_view line) { return TracksVisitor(line, address); });
}

void ShowDayStats(Viewer& v) {
  if (!platform::FileExists(v.LogFilePath)) {
    Line(v, kNoLogFile);
    return;
  }
  v.DayVisits.clear();
  {
    platform::LineStream log = platform::OpenLineStream(v.LogFilePath);
    if (!GetField(v, "day=", v.SelectedDay)) v.SelectedDay = platform::DateKey(v.Now);
    // An empty day shows the default view, which needs no day counts.
    if (!v.SelectedDay.empty()) {
      platform::ForEachLine(log, [&v](std::string_view line) {
        std::string_view key = DayEntryKey(SelectDayEntry(line, v.SelectedDay));
        auto found = v.DayVisits.find(key);
        if (found == v.DayVisits.end()) found = v.DayVisits.emplace(key, 0).first;
        ++found->second;
      });
    }
  }
  ShowCounterStats(v);
  v.DayVisits.clear();
}

}  // namespace statsboard
