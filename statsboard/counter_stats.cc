/*
 * Writes the counter statistics report as HTML lines. WriteCounterTable loads the counter file,
 * sorts it and drops lines that are equal, then writes one row per line that splits into a page
 * reference and a count, followed by a 64-bit total. The default view takes the stored counts and
 * then streams the log into the hourly table. The day view takes each count from the visits it is
 * given and stops after the total.
 */
#include "statsboard/counter_stats.h"

#include <string>

#include "cgitools/escape.h"
#include "platform/collation.h"
#include "platform/text_file.h"
#include "statsboard/hourly_stats.h"
#include "statsboard/viewer.h"

namespace statsboard {

namespace {

// The head of the table, written only once the counter file is known to exist.
const char* const kTableHead[] = {
    "<table width=540 border=1 bgcolor=#FFFF00>",
    "<tr><td><center><b>COUNTER STATS</b></center></td></tr>",
    "</table><table width=540 border=1 bgcolor=#F0F0F0><tr>",
    "<td width=25% align=center><font size=-1>Page Ref</td>",
    "<td width=50% align=center><font size=-1>Page Name</td>",
    "<td width=25% align=center><font size=-1>Count</td>",
};

// One row: the reference is HTML-escaped, and the page address becomes a link whose target is
// escaped for an href and whose text is HTML-escaped.
void WriteRow(platform::Output& out, const LineList& page_refs, std::string_view page_ref,
              int64_t count) {
  using cgitools::HtmlEscape;
  Line(out, "<tr bgcolor=#FFFFFF>");
  Line(out, "<td width=25% align=right><font size=-1>" + HtmlEscape(page_ref) + "&nbsp;&nbsp;</td>");
  std::string name = LookupPageName(page_refs, page_ref);
  std::string name_cell;
  // Without a known address the middle cell stays empty, with no link.
  if (!name.empty())
    name_cell = "<a href=" + cgitools::HrefEscape(name) + ">" + HtmlEscape(name) + "</a>";
  Line(out, "<td width=50% align=left><font size=-1>&nbsp;&nbsp;" + name_cell + "</td>");
  Line(out, "<td width=25% align=right><font size=-1>" + std::to_string(count) +
                "&nbsp;&nbsp;</td></tr>");
}

}  // namespace

namespace {

// Writes the table, with the day's counts where day_visits is given and the
// stored counts otherwise; false when there is no counter file.
bool WriteCounterTable(platform::Output& out, const std::string& stat_file_path,
                       const LineList& page_refs, const VisitCounts* day_visits) {
  // A missing counter file writes only this message and stops both views, because the default view
  // returns on false.
  if (!platform::FileExists(stat_file_path)) {
    Line(out, "Error - no counter file!");
    return false;
  }
  LineList counter_lines = platform::LoadLines(stat_file_path);
  // Lines that collate equal, such as "home=5" and "HOME=5", shrink to the first one, and the rest
  // are sorted ignoring case.
  platform::SortUnique(counter_lines);
  for (const char* line : kTableHead) Line(out, line);
  int64_t total = 0;
  for (const std::string& entry : counter_lines) {
    auto counter_line = SplitCounterLine(entry);
    // Lines that do not split into a counter entry, such as lines without '=', give no row.
    if (!counter_line) continue;
    // In the day view the stored count text is ignored, and a reference with no visits that day
    // shows 0.
    int64_t count = day_visits ? CountPageVisits(*day_visits, counter_line->page_ref)
                               : StoredCount(counter_line->count_text);
    WriteRow(out, page_refs, counter_line->page_ref, count);
    // The total is 64-bit: three counts of 2147483647 and one of -2147483648 sum to 4294967293.
    total += count;
  }
  Line(out, "<tr><td colspan=3 align=right><font size=-1><b>Total Pages Viewed:</b>&nbsp;&nbsp;" +
                std::to_string(total) + "&nbsp;&nbsp;</td></tr></table>");
  return true;
}

}  // namespace

void ShowCounterStats(platform::Output& out, const std::string& stat_file_path, const std::string& log_path,
                      const LineList& page_refs, std::time_t now) {
  if (!WriteCounterTable(out, stat_file_path, page_refs, nullptr)) return;
  // The counter table has been written by this point, so a missing log only adds its own message
  // at the end.
  if (!platform::FileExists(log_path)) {
    Line(out, "<p><center>No Log File!");
    return;
  }
  // The log is streamed rather than loaded whole into memory.
  platform::LineStream log = platform::OpenLineStream(log_path);
  ShowHourlyStats(out, now, log);
}

void ShowCounterStats(platform::Output& out, const std::string& stat_file_path, const LineList& page_refs,
                      const VisitCounts& day_visits) {
  // Whether the counter file exists makes no difference here: nothing follows the table in the day
  // view.
  WriteCounterTable(out, stat_file_path, page_refs, &day_visits);
}

}  // namespace statsboard
