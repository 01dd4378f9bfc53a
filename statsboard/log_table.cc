#include "statsboard/log_table.h"

#include <cstring>
#include <optional>

#include "cgitools/escape.h"
#include "platform/byte_search.h"
#include "statsboard/page_files.h"
#include "statsboard/viewer.h"
#include "statsboard/visit_log.h"

namespace statsboard {

namespace {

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

std::string PageLink(const LineList& page_refs, std::string_view page_ref) {
  std::string address = LookupPageName(page_refs, page_ref);
  if (address.empty()) return {};
  return "<a href=" + cgitools::HrefEscape(address) + ">" + cgitools::HtmlEscape(address) + "</a>";
}

// The date cell's "yyyy/mm/dd" and the time cell's "hh:mm:ss".
void AppendStampCells(std::string& row, std::string_view line) {
  if (line.size() >= 14 && EightDigitsAt(line, 0) && EightDigitsAt(line, 6)) {
    // The usual stamp: fourteen digits, which need no escape, copied into
    // place at once.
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

}  // namespace

LogTable::LogTable(platform::Output& out, std::string_view script_name, const LineList& page_refs)
    : out_(out),
      page_refs_(page_refs),
      visitor_link_start_("<a href=" + cgitools::HrefEscape(script_name) + "?reqtype=ipselect&ipaddr=") {
}

void LogTable::WriteHead() {
  for (const char* line : kTableHead) Line(out_, line);
}

void LogTable::WriteEnd() { Line(out_, "</table>"); }

std::string_view LogTable::PageLinkOf(std::string_view page_ref, std::string& made) {
  if (const std::optional<std::string_view> found = page_links_.Find(page_ref)) return *found;
  made = PageLink(page_refs_, page_ref);
  page_links_.Keep(page_ref, made);
  return made;
}

void LogTable::AppendPageLink(std::string& row, std::string_view line) {
  auto page_ref = PageReference(line);
  if (!page_ref) return;
  std::string made;
  row += PageLinkOf(*page_ref, made);
}

void LogTable::AppendVisitorLink(std::string& row, std::string_view line) const {
  std::string_view visitor = VisitorAddress(line);
  if (visitor.empty()) return;
  row += visitor_link_start_;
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

// The row of the usual line, whose time stamp is digits and whose visitor
// address needs no escape, written into the page buffer in one piece, its
// size known first: false for any other line. A log table has a row for
// every line of the log, and this one copy is most of what a row costs.
bool LogTable::WriteUsualRow(std::string_view line) {
  if (line.size() < 14 || !EightDigitsAt(line, 0) || !EightDigitsAt(line, 6)) return false;
  const std::string_view rest = Remainder(line);
  const size_t semicolon = platform::FindByte(rest, ';');
  std::string_view visitor = semicolon == std::string_view::npos ? rest : rest.substr(semicolon + 1);
  if (!visitor.empty() && visitor.back() == ';') visitor.remove_suffix(1);
  if (!cgitools::PassesEveryEscape(visitor)) return false;
  std::string made;
  const std::string_view page_link =
      semicolon == std::string_view::npos ? std::string_view() : PageLinkOf(rest.substr(0, semicolon), made);
  const std::string_view link_start = visitor.empty() ? std::string_view() : std::string_view(visitor_link_start_);
  const size_t visitor_link = visitor.empty() ? 0 : link_start.size() + 2 * visitor.size() + 5;
  std::string& row = out_.buffer;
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
  platform::FlushIfFull(out_);
  return true;
}

void LogTable::WriteRow(std::string_view line) {
  if (line.empty() || WriteUsualRow(line)) return;
  std::string& row = out_.buffer;
  row += kRowStart;
  AppendStampCells(row, line);
  row += kPageCell;
  AppendPageLink(row, line);
  row += kVisitorCell;
  AppendVisitorLink(row, line);
  row += kRowEnd;
  platform::FlushIfFull(out_);
}

}  // namespace statsboard
