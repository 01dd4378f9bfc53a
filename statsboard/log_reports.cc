#include "statsboard/log_reports.h"

#include <cstdint>
#include <cstring>

#include "cgitools/escape.h"
#include "platform/clock.h"
#include "platform/log_reader.h"
#include "platform/text.h"
#include "statsboard/counter_stats.h"
#include "statsboard/log_filters.h"
#include "statsboard/log_table.h"
#include "statsboard/page_files.h"
#include "statsboard/viewer.h"
#include "statsboard/visit_log.h"

namespace statsboard {

namespace {

const char* const kNoLogFile = "No Log File!";

// Writes the log table: its head, a row for every non-empty line that
// for_each_line hands over, and the table end.
template <class ForEachLine>
void WriteLogTable(platform::Output& out, std::string_view script_name, const LineList& page_refs,
                   ForEachLine&& for_each_line) {
  LogTable table(out, script_name, page_refs);
  table.WriteHead();
  for_each_line([&table](std::string_view line) { table.WriteRow(line); });
  table.WriteEnd();
}

// Every line of the log counted under the key of its entry for the
// selected day. Most lines are of other days: they are counted under the
// empty key at the end rather than looked up one by one.
VisitCounts CountDayVisits(platform::LineStream& log, std::string_view selected_day) {
  const DaySelection day(selected_day);
  VisitCounts day_visits;
  int64_t other_days = 0;
  // A line whose first eight bytes are not the day's is of another day: it
  // is counted so without being looked at further.
  const bool eight_bytes = selected_day.size() == 8;
  platform::ForEachLogLine(log, 0, [&](std::string_view line, long long) {
    std::string_view entry;
    if (!eight_bytes || (line.size() >= 8 && std::memcmp(line.data(), selected_day.data(), 8) == 0))
      entry = day.Entry(line);
    if (entry.empty()) ++other_days;
    else AddDayEntry(day_visits, entry);
    return true;
  });
  if (other_days > 0) day_visits[""] += other_days;
  return day_visits;
}

}  // namespace

void ShowLogTable(platform::Output& out, std::string_view script_name, const LineList& page_refs,
                  platform::LineStream& log) {
  WriteLogTable(out, script_name, page_refs, [&log](auto&& on_line) {
    platform::ForEachLogLine(log, 0, [&](std::string_view line, long long) {
      on_line(line);
      return true;
    });
  });
}

void ShowWholeLog(platform::Output& out, const std::string& log_path, std::string_view script_name,
                  const LineList& page_refs) {
  if (!platform::FileExists(log_path)) {
    Line(out, kNoLogFile);
    return;
  }
  platform::LineStream log = platform::OpenLineStream(log_path);
  ShowLogTable(out, script_name, page_refs, log);
}

void ShowDateRange(platform::Output& out, const std::string& log_path, std::string_view script_name,
                   const LineList& page_refs, const std::optional<std::string>& start_date,
                   const std::optional<std::string>& end_date, std::time_t now) {
  if (!platform::FileExists(log_path)) {
    Line(out, kNoLogFile);
    return;
  }
  platform::LineStream log = platform::OpenLineStream(log_path);
  const std::string end = end_date.value_or(platform::DateKey(now));
  // Without a start the range begins with the day of the first line, the
  // oldest visit; it is known once that line is read.
  WriteLogTable(out, script_name, page_refs, [&](auto&& on_line) {
    std::optional<DateRange> range;
    if (start_date) range.emplace(*start_date, end);
    platform::ForEachLogLine(log, 0, [&](std::string_view line, long long) {
      if (!range) range.emplace(Characters(line, 1, 8), end);
      if (range->Holds(line)) on_line(line);
      return true;
    });
  });
}

void ShowVisitorLog(platform::Output& out, const std::string& log_path, std::string_view script_name,
                    const LineList& page_refs, const std::optional<std::string>& ip_address) {
  if (!platform::FileExists(log_path)) {
    Line(out, kNoLogFile);
    return;
  }
  if (!ip_address || ip_address->empty()) {
    Line(out, "Invalid IP Address!");
    return;
  }
  const std::string address = platform::Trim(*ip_address);
  platform::LineStream log = platform::OpenLineStream(log_path);
  Line(out, "<font color=#0000FF>");
  platform::Write(out, "<center><b>TRACKING VISITOR ");
  cgitools::WriteHtmlEscaped(out, address);  // as long as the request
  Line(out, "</center></b></font><br>");
  WriteLogTable(out, script_name, page_refs, [&](auto&& on_line) {
    platform::ForEachLineHolding(log, address, [&](std::string_view line, long long) { on_line(line); });
  });
}

void ShowDayStats(platform::Output& out, const std::string& log_path, const std::string& stat_file_path,
                  const LineList& page_refs, const std::optional<std::string>& day, std::time_t now) {
  if (!platform::FileExists(log_path)) {
    Line(out, kNoLogFile);
    return;
  }
  const std::string selected_day = day.value_or(platform::DateKey(now));
  VisitCounts day_visits;
  {
    platform::LineStream log = platform::OpenLineStream(log_path);
    // An empty day shows the default view, which needs no day counts.
    if (!selected_day.empty()) day_visits = CountDayVisits(log, selected_day);
  }
  if (selected_day.empty()) ShowCounterStats(out, stat_file_path, log_path, page_refs, now);
  else ShowCounterStats(out, stat_file_path, page_refs, day_visits);
}

}  // namespace statsboard
