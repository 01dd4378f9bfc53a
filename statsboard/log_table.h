// The log table: the page's table of log lines, one row per line with its
// date, time, page and visitor.
//
// A row's cells are the line's time stamp as "yyyy/mm/dd" and "hh:mm:ss",
// the page reference's address from the page list as a link to itself,
// and the visitor address as a link to the viewer's visitor view; all log
// text is escaped. The rows go straight into the page buffer, and the rows
// repeat the few page references of a site, so each page's cell is made
// once and kept (page_link_cache.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/output.h"
#include "statsboard/line_list.h"
#include "statsboard/page_link_cache.h"

namespace statsboard {

class LogTable {
 public:
  // Visitor links lead to script_name, page links to the addresses of
  // page_refs, which must outlive the table.
  LogTable(platform::Output& out, std::string_view script_name, const LineList& page_refs);

  void WriteHead();
  // The row of a line; an empty line has none.
  void WriteRow(std::string_view line);
  void WriteEnd();

 private:
  // The page cell's link for page_ref, kept or made (into made).
  std::string_view PageLinkOf(std::string_view page_ref, std::string& made);
  bool WriteUsualRow(std::string_view line);
  void AppendPageLink(std::string& row, std::string_view line);
  void AppendVisitorLink(std::string& row, std::string_view line) const;

  platform::Output& out_;
  const LineList& page_refs_;
  std::string visitor_link_start_;  // "<a href=" script "?reqtype=ipselect&ipaddr="
  PageLinkCache page_links_;
};

}  // namespace statsboard
