#include "statsboard/log_reports.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "cgitools/escape.h"
#include "cgitools/field_lookup.h"
#include "platform/byte_search.h"
#include "platform/clock.h"
#include "platform/hash.h"
#include "platform/log_reader.h"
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

// The fixed pieces of a row, around its date, time, page and visitor.
constexpr std::string_view kRowStart = "<tr bgcolor=#FFFFFF>\r\n<td width=20% align=center><font size=-1>";
constexpr std::string_view kTimeCell = "</td>\r\n<td width=20% align=center><font size=-1>";
constexpr std::string_view kPageCell = "</td>\r\n<td width=35% align=left><font size=-1>&nbsp;";
constexpr std::string_view kVisitorCell = "</td>\r\n<td width=25% align=left><font size=-1>&nbsp;";
constexpr std::string_view kRowEnd = "</td></tr>\r\n";

// A log table looks up the page of every row, and the rows repeat the few
// page references of a site, so each page cell is made once and kept: up
// to kMostLinks of them, none longer than kLongestLink with its reference,
// so that a log cannot drive the memory up.
constexpr size_t kMostLinks = 4096;
constexpr size_t kLongestLink = 1024;

// What the rows of one table share.
struct LogRows {
  std::string visitor_link_start;  // "<a href=" script "?reqtype=ipselect&ipaddr="
  std::unordered_map<std::string, std::string, platform::TextHash, std::equal_to<>> page_links;
};

LogRows StartLogRows(std::string_view script_name) {
  LogRows rows;
  rows.page_links.reserve(256);
  rows.visitor_link_start =
      "<a href=" + cgitools::HrefEscape(script_name) + "?reqtype=ipselect&ipaddr=";
  return rows;
}

std::string PageLink(const LineList& page_refs, std::string_view page_ref) {
  std::string address = LookupPageName(page_refs, page_ref);
  if (address.empty()) return {};
  return "<a href=" + cgitools::HrefEscape(address) + ">" + cgitools::HtmlEscape(address) + "</a>";
}

// The page cell's link for page_ref, from the cache or made (into made).
std::string_view PageLinkOf(const LineList& page_refs, LogRows& rows, std::string_view page_ref,
                            std::string& made) {
  if (const auto found = rows.page_links.find(page_ref); found != rows.page_links.end()) return found->second;
  made = PageLink(page_refs, page_ref);
  if (rows.page_links.size() < kMostLinks && page_ref.size() + made.size() <= kLongestLink)
    rows.page_links.emplace(page_ref, made);
  return made;
}

void AppendPageLink(const LineList& page_refs, LogRows& rows, std::string& row,
                    std::string_view line) {
  auto page_ref = PageReference(line);
  if (!page_ref) return;
  std::string made;
  row += PageLinkOf(page_refs, rows, *page_ref, made);
}

void AppendVisitorLink(LogRows& rows, std::string& row, std::string_view line) {
  std::string_view visitor = VisitorAddress(line);
  if (visitor.empty()) return;
  row += rows.visitor_link_start;
  if (cgitools::PassesEveryEscape(visitor)) {
    row += visitor;
    row += '>';
    row += visitor;
  } else {
    row += cgitools::HrefEscape(cgitools::QueryEncode(visitor, false));
    row += '>';
    row += cgitools::HtmlEscape(visitor);
  }
  row += "</a>";
}

// The date cell's "yyyy/mm/dd" and the time cell's "hh:mm:ss".
void AppendStampCells(std::string& row, std::string_view line) {
  if (line.size() >= 14 && EightDigitsAt(line, 0) && EightDigitsAt(line, 6)) {
    // The usual line: fourteen characters that need no escape, copied
    // into place at once.
    const char* s = line.data();
    const char date[] = {s[0], s[1], s[2], s[3], '/', s[4], s[5], '/', s[6], s[7]};
    const char time[] = {s[8], s[9], ':', s[10], s[11], ':', s[12], s[13]};
    row.append(date, sizeof date);
    row += kTimeCell;
    row.append(time, sizeof time);
    return;
  }
  // The time stamp's characters are log text like the rest of the line.
  auto at = [line, &row](size_t first, size_t count) {
    row += cgitools::HtmlEscape(Characters(line, first, count));
  };
  // A piece of first_count characters and two of two, joined by separator.
  auto stamp_cell = [&](size_t first, size_t first_count, char separator) {
    at(first, first_count);
    row += separator;
    at(first + first_count, 2);
    row += separator;
    at(first + first_count + 2, 2);
  };
  stamp_cell(1, 4, '/');  // yyyy/mm/dd
  row += kTimeCell;
  stamp_cell(9, 2, ':');  // hh:mm:ss
}

// The row of the usual line, whose time stamp is digits and whose visitor
// address needs no escape, written into the page buffer in one piece:
// false for any other line. A log table has a row for every line.
bool WriteUsualLogRow(platform::Output& out, const LineList& page_refs, LogRows& rows,
                      std::string_view line) {
  if (line.size() < 14 || !EightDigitsAt(line, 0) || !EightDigitsAt(line, 6)) return false;
  const std::string_view rest = Remainder(line);
  const size_t semicolon = platform::FindByte(rest, ';');
  std::string_view visitor = semicolon == std::string_view::npos ? rest : rest.substr(semicolon + 1);
  if (!visitor.empty() && visitor.back() == ';') visitor.remove_suffix(1);
  if (!cgitools::PassesEveryEscape(visitor)) return false;
  std::string made;
  const std::string_view page_link =
      semicolon == std::string_view::npos ? std::string_view()
                                          : PageLinkOf(page_refs, rows, rest.substr(0, semicolon), made);
  const std::string_view link_start = visitor.empty() ? std::string_view() : rows.visitor_link_start;
  const size_t visitor_link = visitor.empty() ? 0 : link_start.size() + 2 * visitor.size() + 5;
  std::string& row = out.buffer;
  const size_t start = row.size();
  row.resize(start + kRowStart.size() + 10 + kTimeCell.size() + 8 + kPageCell.size() + page_link.size() +
             kVisitorCell.size() + visitor_link + kRowEnd.size());
  char* at = row.data() + start;
  auto put = [&at](std::string_view piece) {
    if (piece.empty()) return;
    std::memcpy(at, piece.data(), piece.size());
    at += piece.size();
  };
  const char* s = line.data();
  const char date[] = {s[0], s[1], s[2], s[3], '/', s[4], s[5], '/', s[6], s[7]};
  const char time[] = {s[8], s[9], ':', s[10], s[11], ':', s[12], s[13]};
  put(kRowStart);
  put({date, sizeof date});
  put(kTimeCell);
  put({time, sizeof time});
  put(kPageCell);
  put(page_link);
  put(kVisitorCell);
  if (!visitor.empty()) {
    put(link_start);
    put(visitor);
    put(">");
    put(visitor);
    put("</a>");
  }
  put(kRowEnd);
  platform::FlushIfFull(out);
  return true;
}

// Writes the row straight into the page buffer.
void WriteLogRow(platform::Output& out, const LineList& page_refs, LogRows& rows,
                 std::string_view line) {
  if (WriteUsualLogRow(out, page_refs, rows, line)) return;
  std::string& row = out.buffer;
  row += kRowStart;
  AppendStampCells(row, line);
  row += kPageCell;
  AppendPageLink(page_refs, rows, row, line);
  row += kVisitorCell;
  AppendVisitorLink(rows, row, line);
  row += kRowEnd;
  platform::FlushIfFull(out);
}

}  // namespace

namespace {

// Writes the log table: its head, a row for every non-empty line that
// for_each_line hands over, and the table end.
template <class ForEachLine>
void WriteLogTable(platform::Output& out, std::string_view script_name, const LineList& page_refs,
                   ForEachLine&& for_each_line) {
  for (const char* line : kTableHead) Line(out, line);
  LogRows rows = StartLogRows(script_name);
  for_each_line([&](std::string_view line) {
    if (!line.empty()) WriteLogRow(out, page_refs, rows, line);
  });
  Line(out, "</table>");
}

// Every line of the log counted under the key of its entry for the
// selected day. Most lines are of other days: they are counted under the
// empty key at the end rather than looked up one by one.
VisitCounts CountDayVisits(platform::LineStream& log, std::string_view selected_day) {
  const DaySelection day(selected_day);
  VisitCounts day_visits;
  int64_t other_days = 0;
  auto count = [&](std::string_view line) {
    std::string_view entry = day.Entry(line);
    if (entry.empty()) ++other_days;
    else AddDayEntry(day_visits, entry);
  };
  // A line whose first eight bytes are not the day's is of another day: it
  // is counted so without being looked at further.
  const bool eight_bytes = selected_day.size() == 8;
  platform::ForEachLogLine(log, 0, [&](std::string_view line, long long) {
    if (eight_bytes && (line.size() < 8 || std::memcmp(line.data(), selected_day.data(), 8) != 0))
      ++other_days;
    else
      count(line);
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

void ShowWholeLog(platform::Output& out, const ViewerConfig& config, const LineList& page_refs) {
  if (!platform::FileExists(config.log_file_path)) {
    Line(out, kNoLogFile);
    return;
  }
  platform::LineStream log = platform::OpenLineStream(config.log_file_path);
  ShowLogTable(out, config.script_name, page_refs, log);
}

void ShowDateRange(platform::Output& out, const ViewerConfig& config, const LineList& page_refs,
                   const ViewerRequest& request) {
  if (!platform::FileExists(config.log_file_path)) {
    Line(out, kNoLogFile);
    return;
  }
  platform::LineStream log = platform::OpenLineStream(config.log_file_path);
  // Without a start the range begins with the day of the first line, the
  // oldest visit; it is known once that line is read.
  const std::optional<std::string>& start = request.start_date;
  const std::string end = request.end_date.value_or(platform::DateKey(config.now));
  WriteLogTable(out, config.script_name, page_refs, [&](auto&& on_line) {
    std::optional<DateRange> range;
    if (start) range.emplace(*start, end);
    platform::ForEachLogLine(log, 0, [&](std::string_view line, long long) {
      if (!range) range.emplace(Characters(line, 1, 8), end);
      if (range->Holds(line)) on_line(line);
      return true;
    });
  });
}

void ShowVisitorLog(platform::Output& out, const ViewerConfig& config, const LineList& page_refs,
                    const ViewerRequest& request) {
  if (!platform::FileExists(config.log_file_path)) {
    Line(out, kNoLogFile);
    return;
  }
  if (!request.ip_address || request.ip_address->empty()) {
    Line(out, "Invalid IP Address!");
    return;
  }
  const std::string address = platform::Trim(*request.ip_address);
  platform::LineStream log = platform::OpenLineStream(config.log_file_path);
  Line(out, "<font color=#0000FF>");
  platform::Write(out, "<center><b>TRACKING VISITOR ");
  cgitools::WriteHtmlEscaped(out, address);  // as long as the request
  Line(out, "</center></b></font><br>");
  WriteLogTable(out, config.script_name, page_refs,
                [&](auto&& on_line) {
    platform::ForEachLineHolding(log, address, [&](std::string_view line, long long) { on_line(line); });
  });
}

void ShowDayStats(platform::Output& out, const ViewerConfig& config, const LineList& page_refs,
                  const ViewerRequest& request) {
  if (!platform::FileExists(config.log_file_path)) {
    Line(out, kNoLogFile);
    return;
  }
  const std::string selected_day = request.day.value_or(platform::DateKey(config.now));
  VisitCounts day_visits;
  {
    platform::LineStream log = platform::OpenLineStream(config.log_file_path);
    // An empty day shows the default view, which needs no day counts.
    if (!selected_day.empty()) day_visits = CountDayVisits(log, selected_day);
  }
  if (selected_day.empty()) ShowCounterStats(out, config, page_refs);
  else ShowCounterStats(out, config.stat_file_path, page_refs, day_visits);
}

}  // namespace statsboard
