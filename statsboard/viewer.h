// The statistics viewer's module state and main block.
//
// One Viewer holds everything a run of the viewer shares between its
// reports. main fills in the toolkit's output and the clock; a test builds
// one by hand, points it at a capture sink and a pinned time, and runs any
// report on it.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "cgitools/toolkit.h"
#include "statsboard/line_list.h"

namespace statsboard {

// The error page's contact link: the link target unquoted, broken over
// three lines around the subject.
inline constexpr cgitools::ContactLink kContactLink = {
    "<a href=mailto:webmaster@localhost?subject=CGI%20Error-\r\n",
    "\r\n>Contact us</a>, if the problem persists.<br>"};

struct Viewer {
  cgitools::Toolkit cgi = cgitools::NewToolkit(kContactLink);
  std::time_t Now = 0;  // the moment that "today" and "yesterday" are taken from
  std::string ScriptDir;
  std::string RequestData;
  std::string RequestType;
  std::string LogFilePath;
  std::string PageFilePath;
  std::string StatFilePath;
  LineList PageRefs;
  LineList WorkLines;
};

// Sets the three data file paths and the request limits from ScriptDir +
// "counter.ini".
void ReadConfig(Viewer& v);

// The whole run: directory, configuration, page head, page references,
// request, one report, footer.
void RunViewer(Viewer& v);

// Writes a page line.
void Line(Viewer& v, std::string_view text);

}  // namespace statsboard
