#include "statsboard/viewer.h"

#include "cgitools/error_page.h"
#include "cgitools/field_lookup.h"
#include "platform/ini_file.h"
#include "platform/text_file.h"
#include "statsboard/reports.h"

namespace statsboard {

namespace {

constexpr size_t kIniValueLength = 2047;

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

void Dispatch(Viewer& v) {
  if (v.RequestType == "viewlog") ShowWholeLog(v);
  else if (v.RequestType == "daystat") ShowDayStats(v);
  else if (v.RequestType == "daterange") ShowDateRange(v);
  else if (v.RequestType == "ipselect") ShowVisitorLog(v);
  else ShowCounterStats(v);
}

}  // namespace

void Line(Viewer& v, std::string_view text) { platform::WriteLine(*v.cgi.Out, text); }

void ReadConfig(Viewer& v) {
  const std::string ini = v.ScriptDir + "counter.ini";
  auto read = [&](const char* key, const char* file) {
    return platform::ReadIniString(ini, "MAIN", key, v.ScriptDir + file, kIniValueLength);
  };
  v.LogFilePath = read("logfile", "counter.log");
  v.PageFilePath = read("pagefile", "PageRefs.txt");
  v.StatFilePath = read("statfile", "counter.txt");
  v.cgi.Limits = cgitools::ReadRequestLimits(ini);
}

void RunViewer(Viewer& v) {
  v.ScriptDir = cgitools::EnterScriptDir(v.cgi) + "/";
  ReadConfig(v);
  for (const char* line : kPageHead) Line(v, line);
  v.PageRefs.clear();
  if (platform::FileExists(v.PageFilePath)) v.PageRefs = platform::LoadLines(v.PageFilePath);
  v.WorkLines.clear();
  std::string error;
  if (!cgitools::ReadRequestData(v.cgi, v.RequestData, error))
    cgitools::ShowErrorPage(v.cgi, error, true, true);
  cgitools::GetFieldValue(v.RequestData, "reqtype=", v.RequestType, cgitools::Quoting::Quoted);
  Dispatch(v);
  Line(v, kFooter);
}

}  // namespace statsboard
