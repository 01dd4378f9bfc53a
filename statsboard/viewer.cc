/*
 * Serves one request of the statistics viewer. It reads the file paths from the ini file in the
 * script's directory, writes the HTTP header and page head, loads the page list, decodes the
 * request's fields, and hands them to the report named by reqtype. It then closes the page with
 * the footer; an unknown or missing reqtype shows the counter statistics.
 */
#include "statsboard/viewer.h"

#include "cgitools/error_page.h"
#include "cgitools/field_lookup.h"
#include "platform/ini_file.h"
#include "platform/text_file.h"
#include "statsboard/line_list.h"
#include "statsboard/reports.h"

namespace statsboard {

namespace {

// The bound handed to ReadIniString for each path value.
constexpr size_t kIniValueLength = 2047;

// The empty second line ends the HTTP header before the HTML begins.
const char* const kPageHead[] = {
    "Content-type: text/html",
    "",
    "<HTML><body leftmargin=0 topmargin=0 bgcolor=\"#FFFFFF\" text=\"#000080\" link=\"#0000FF\" vlink=\"#800080\"",
    "alink=\"#FF0000\"><br><br><center><font face=Verdana size=1>",
};

const char* const kFooter =
    "<p><center><font size=1>Hit counter statistics by statsboard &middot; "
    "<a href=\"https://statsboard.example.org/\">statsboard.example.org</a></font></center>"
    "</BODY></HTML>";

// Returns nothing when the field is absent, so a report can tell a missing field from an empty
// one.
std::optional<std::string> Field(std::string_view data, std::string_view name) {
  std::string value;
  if (!cgitools::GetFieldValue(data, name, value, cgitools::Quoting::Quoted)) return std::nullopt;
  return value;
}

void Dispatch(platform::Output& out, const ViewerConfig& config, const LineList& page_refs,
              const ViewerRequest& request) {
  const std::string& log = config.log_file_path;
  const std::string& script = config.script_name;
  if (request.type == "viewlog")
    ShowWholeLog(out, log, script, page_refs);
  else if (request.type == "daystat")
    ShowDayStats(out, log, config.stat_file_path, page_refs, request.day, config.now);
  else if (request.type == "daterange")
    ShowDateRange(out, log, script, page_refs, request.start_date, request.end_date, config.now);
  else if (request.type == "ipselect")
    ShowVisitorLog(out, log, script, page_refs, request.ip_address);
  else
    ShowCounterStats(out, config.stat_file_path, log, page_refs, config.now);
}

}  // namespace

void Line(platform::Output& out, std::string_view text) { platform::WriteLine(out, text); }

void ReadConfig(ViewerConfig& config) {
  // The file names are appended to script_dir as they stand. Each path missing from the MAIN
  // section falls back to its default name in that directory.
  const std::string ini = config.script_dir + "counter.ini";
  auto read = [&](const char* key, const char* file) {
    return platform::ReadIniString(ini, "MAIN", key, config.script_dir + file, kIniValueLength);
  };
  config.log_file_path = read("logfile", "counter.log");
  config.page_file_path = read("pagefile", "PageRefs.txt");
  config.stat_file_path = read("statfile", "counter.txt");
}

ViewerRequest DecodeRequest(std::string_view data) {
  ViewerRequest request;
  // A missing reqtype becomes empty, which Dispatch sends to the counter statistics.
  request.type = Field(data, "reqtype=").value_or("");
  request.day = Field(data, "day=");
  request.start_date = Field(data, "startdate=");
  request.end_date = Field(data, "enddate=");
  request.ip_address = Field(data, "ipaddr=");
  return request;
}

void RunViewer(platform::Output& out, std::time_t now) {
  cgitools::Toolkit cgi(kIntake, out);
  ViewerConfig config;
  config.now = now;
  LineList page_refs;
  // The page head and the page list come before the request is read: an
  // error page follows the head, and a page list that cannot be loaded
  // ends the run before the request is looked at.
  std::string data = cgi.TakeRequest([&](const cgitools::Request& begun) {
    config.script_dir = begun.program_dir;
    config.script_name = begun.script_name;
    ReadConfig(config);
    for (const char* line : kPageHead) Line(out, line);
    if (platform::FileExists(config.page_file_path)) page_refs = platform::LoadLines(config.page_file_path);
  }).data;
  const ViewerRequest request = DecodeRequest(data);
  // Swapping with an empty string releases the request body's storage rather than only clearing
  // its contents.
  std::string().swap(data);  // the reports need only the fields from here on
  Dispatch(out, config, page_refs, request);
  // The footer follows whichever report ran, even one that wrote nothing.
  Line(out, kFooter);
}

}  // namespace statsboard
