#include "statsboard/counter_stats.h"

#include <string>

#include "cgitools/escape.h"
#include "platform/collation.h"
#include "platform/text_file.h"
#include "statsboard/hourly_stats.h"

namespace statsboard {

namespace {

const char* const kTableHead[] = {
    "<table width=540 border=1 bgcolor=#FFFF00>",
    "<tr><td><center><b>COUNTER STATS</b></center></td></tr>",
    "</table><table width=540 border=1 bgcolor=#F0F0F0><tr>",
    "<td width=25% align=center><font size=-1>Page Ref</td>",
    "<td width=50% align=center><font size=-1>Page Name</td>",
    "<td width=25% align=center><font size=-1>Count</td>",
};

void WriteRow(Viewer& v, std::string_view page_ref, int64_t count) {
  using cgitools::HtmlEscape;
  Line(v, "<tr bgcolor=#FFFFFF>");
  Line(v, "<td width=25% align=right><font size=-1>" + HtmlEscape(page_ref) + "&nbsp;&nbsp;</td>");
  std::string name = LookupPageName(v.PageRefs, page_ref);
  std::string name_cell;
  if (!name.empty())
    name_cell = "<a href=" + cgitools::HrefEscape(name) + ">" + HtmlEscape(name) + "</a>";
  Line(v, "<td width=50% align=left><font size=-1>&nbsp;&nbsp;" + name_cell + "</td>");
  Line(v, "<td width=25% align=right><font size=-1>" + std::to_string(count) +
              "&nbsp;&nbsp;</td></tr>");
}

}  // namespace

namespace {

// Writes the table, with the day's counts where day_visits is given and the
// stored counts otherwise; false when there is no counter file.
bool WriteCounterTable(Viewer& v, const VisitCounts* day_visits) {
  if (!platform::FileExists(v.StatFilePath)) {
    Line(v, "Error - no counter file!");
    return false;
  }
  v.WorkLines = platform::LoadLines(v.StatFilePath);
  platform::SortUnique(v.WorkLines);
  for (const char* line : kTableHead) Line(v, line);
  int64_t total = 0;
  for (const std::string& entry : v.WorkLines) {
    auto counter_line = SplitCounterLine(entry);
    if (!counter_line) continue;
    int64_t count = day_visits ? CountPageVisits(*day_visits, counter_line->PageRef)
                               : StoredCount(counter_line->CountText);
    WriteRow(v, counter_line->PageRef, count);
    total += count;
  }
  Line(v, "<tr><td colspan=3 align=right><font size=-1><b>Total Pages Viewed:</b>&nbsp;&nbsp;" +
              std::to_string(total) + "&nbsp;&nbsp;</td></tr></table>");
  v.WorkLines.clear();
  return true;
}

}  // namespace

void ShowCounterStats(Viewer& v) {
  if (!WriteCounterTable(v, nullptr)) return;
  if (!platform::FileExists(v.LogFilePath)) {
    Line(v, "<p><center>No Log File!");
    return;
  }
  platform::LineStream log = platform::OpenLineStream(v.LogFilePath);
  ShowHourlyStats(v, log);
}

void ShowCounterStats(Viewer& v, const VisitCounts& day_visits) { WriteCounterTable(v, &day_visits); }

}  // namespace statsboard
