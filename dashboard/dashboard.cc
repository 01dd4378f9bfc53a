/*
 * Answers one CGI request of the dashboard. RunDashboard reads the request's fields and the
 * sources, then parses the period, and stops with a 400 answer when the period cannot be read.
 * Otherwise it picks one of three answers: the list of visits, one page's story, or the overview.
 * It writes that answer either as an HTML page, with the period chooser and export links around
 * it, or as a CSV or JSON download. The one answer not built in memory is every visit as CSV or
 * JSON, which WriteEveryVisit writes while the log is read.
 */
#include "dashboard/dashboard.h"

#include <charconv>

#include "cgitools/field_lookup.h"
#include "dashboard/export_csv.h"
#include "dashboard/export_json.h"
#include "dashboard/html_page.h"
#include "dashboard/html_text.h"
#include "dashboard/log_figures.h"
#include "dashboard/page_overview.h"
#include "dashboard/page_period.h"
#include "dashboard/page_story.h"
#include "dashboard/page_visits.h"
#include "dashboard/period.h"
#include "dashboard/sources.h"

namespace dashboard {

namespace {

// The status text given to both the plain-text and the HTML bad-period answer.
constexpr std::string_view kBadRequest = "400 Bad Request";
// Far past any log, and low enough that the visits before the page still
// count in 64 bits.
constexpr int64_t kLastPageNumber = 1'000'000'000;

enum class Format { Html, Csv, Json };

// Any value other than csv or json, including an empty one, gives HTML.
Format FormatOf(std::string_view format) {
  if (format == "csv") return Format::Csv;
  if (format == "json") return Format::Json;
  return Format::Html;
}

// One answer, written in the one form the request asks for.
struct Answer {
  std::string what;   // the download's name part: overview, page, visits
  std::string title;  // page text, escaped
  std::string body;   // the page's sections, or the CSV or JSON text
};

std::string Field(std::string_view data, std::string_view name) {
  std::string value;
  // Prefixing both the data and the name with '&' makes the first field look like the others. It
  // also keeps a name from matching the end of a longer one: "&from=" does not occur in
  // "&xfrom=1".
  cgitools::GetFieldValue("&" + std::string(data), "&" + std::string(name) + "=", value,
                          cgitools::Quoting::Plain);
  return value;
}

constexpr std::string_view kCsvType = "text/csv; charset=utf-8; header=present";
constexpr std::string_view kJsonType = "application/json";

void WriteDownloadHeader(platform::Output& out, std::string_view type, const std::string& name) {
  platform::WriteLine(out, "Content-type: " + std::string(type));
  platform::WriteLine(out, "Content-Disposition: attachment; filename=\"" + name + "\"");
  platform::WriteLine(out, "X-Content-Type-Options: nosniff");
  // The empty line ends the CGI header, and the body follows it.
  platform::WriteLine(out, "");
}

void WriteDownload(platform::Output& out, std::string_view type, const std::string& name,
                   std::string_view body) {
  WriteDownloadHeader(out, type, name);
  platform::Write(out, body);
}

// Every visit of the filtered period (p=all), written as the log is read:
// the output's buffer goes out in large pieces, so memory stays the same
// for a day or for years.
void WriteEveryVisit(platform::Output& out, const Sources& sources, const Request& r, const Period& period,
                     Format format) {
  const VisitFilter filter{period, r.page, r.visitor, 1};
  const bool csv = format == Format::Csv;
  WriteDownloadHeader(out, csv ? kCsvType : kJsonType,
                      DownloadName("all-visits", period.from, period.to, csv ? "csv" : "json"));
  // CSV starts with its header row; JSON starts with the opening that VisitsJsonStart builds from
  // the filter.
  platform::Write(out, csv ? kVisitCsvHeader : VisitsJsonStart(filter));
  // first lives inside the lambda, which is mutable so that it can change; each JSON row except
  // the first is preceded by a comma.
  const int64_t visits = ForEachVisit(sources, filter, [&out, csv, first = true](const Visit& visit) mutable {
    if (csv) {
      platform::Write(out, VisitCsvRow(visit));
      return;
    }
    if (!first) platform::Write(out, ",");
    first = false;
    platform::Write(out, VisitJson(visit));
  });
  // The figure that ForEachVisit returns goes into the JSON's closing, so the end can only be
  // written after the last row.
  if (!csv) platform::Write(out, VisitsJsonEnd(visits));
}

std::string ExportSection(const Request& r, const Period& period) {
  auto link = [&](std::string_view format) {
    // Each link repeats the current request with a format added. visitor and p are kept only for
    // the visits view, so exports from the overview or a page story go without them.
    return Href("dashboard", {{"from", period.from},
                              {"to", period.to},
                              {"view", r.view == "visits" ? "visits" : ""},
                              {"page", r.page},
                              {"visitor", r.view == "visits" ? std::string_view(r.visitor) : ""},
                              {"p", r.view == "visits" ? std::string_view(r.p) : ""},
                              {"format", format}});
  };
  std::string start = period.from, end = period.to;
  // The viewer link takes its dates without dashes: 2026-12-01 becomes 20261201.
  std::erase(start, '-');
  std::erase(end, '-');
  return "<section aria-labelledby=\"export\">\n<h2 id=\"export\">Export and the viewer</h2>\n"
         "<p>The figures of this page as <a href=\"" + link("csv") + "\" download>CSV</a> or <a href=\"" +
         link("json") + "\" download>JSON</a>.</p>\n<p>In the viewer: <a href=\"" +
         Href("statsboard", {{"reqtype", "daterange"}, {"startdate", start}, {"enddate", end}}) +
         "\">the visit log of this period</a> · <a href=\"statsboard\">counter statistics</a> · "
         "<a href=\"statsboard?reqtype=viewlog\">the whole visit log</a></p>\n</section>\n";
}

Answer BuildAnswer(const Sources& sources, const Request& r, const Period& period, Format format) {
  // The visits view takes precedence over page, so view=visits with a page lists that page's
  // visits. A page alone gives its story, and neither gives the overview.
  if (r.view == "visits") {
    // p is read through PageNumber, so a missing or unreadable page number shows page 1.
    VisitFilter filter{period, r.page, r.visitor, PageNumber(r.p)};
    VisitList list = ListVisits(sources, filter);
    return {"visits", "Visits",
            format == Format::Csv    ? VisitListCsv(list)
            : format == Format::Json ? VisitListJson(list, filter)
                                     : VisitsSections(filter, list)};
  }
  if (!r.page.empty()) {
    PageStory story = BuildPageStory(sources, period, r.page);
    return {"page", "Page " + Text(r.page),
            format == Format::Csv    ? PageStoryCsv(story)
            : format == Format::Json ? PageStoryJson(story)
                                     : StorySections(story)};
  }
  Overview overview = BuildOverview(sources, period);
  return {"overview", "Overview",
          format == Format::Csv    ? OverviewCsv(overview)
          : format == Format::Json ? OverviewJson(overview)
                                   : OverviewSections(overview, PreviousPeriod(period))};
}

PeriodChoice Choice(const Sources& sources, const Request& r, const Period& period) {
  const Day today = Today(sources.now);
  // Only the visits view keeps its visitor in the chooser's links, matching what ExportSection
  // keeps.
  return {period,
          PresetPeriods(today, FirstLogDay(sources)),
          PreviousPeriod(period),
          NextPeriod(period),
          IsoDate(today),
          r.view == "visits" ? "visits" : "",
          r.page,
          r.view == "visits" ? r.visitor : ""};
}

void ShowBadPeriod(platform::Output& out, const Sources& sources, const Request& r, const std::string& error) {
  // A download request gets a short plain-text error with the 400 status instead of a file.
  if (FormatOf(r.format) != Format::Html) {
    platform::WriteLine(out, "Status: " + std::string(kBadRequest));
    platform::WriteLine(out, "Content-type: text/plain; charset=utf-8");
    platform::WriteLine(out, "");
    platform::Write(out, error + "\n");
    return;
  }
  WriteHtmlHeader(out, kBadRequest);
  WritePageHead(out, "Period not understood");
  // The chooser is built around the default period, since the one asked for could not be read;
  // r.from and r.to go back to the message as they were sent.
  platform::Write(out, PeriodMessage(error, Choice(sources, r, DefaultPeriod(Today(sources.now))), r.from, r.to));
  WritePageFoot(out);
}

}  // namespace

Request ReadRequest(std::string_view data) {
  // Brace initialisation fills Request's members in their declared order, so these calls must keep
  // that order.
  return {Field(data, "from"), Field(data, "to"),      Field(data, "page"),  Field(data, "view"),
          Field(data, "visitor"), Field(data, "p"), Field(data, "format")};
}

int64_t PageNumber(std::string_view text) {
  int64_t number = 0;
  // from_chars accepts no leading '+' or space, and the check after it requires the whole text to
  // be the number.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Anything else falls back to page 1: "", "0", "-2", "3x", 1000000001 and numbers too long for
  // 64 bits all do.
  if (error != std::errc() || end != text.data() + text.size() || number < 1 || number > kLastPageNumber) return 1;
  return number;
}

std::string DownloadName(std::string_view what, std::string_view from, std::string_view to,
                         std::string_view extension) {
  // For example, dashboard-overview-2026-12-01-to-2026-12-07.csv.
  return "dashboard-" + std::string(what) + "-" + std::string(from) + "-to-" + std::string(to) + "." +
         std::string(extension);
}

void RunDashboard(platform::Output& out, std::time_t now) {
  cgitools::Toolkit cgi(kIntake, out);
  const cgitools::Request request = cgi.TakeRequest();
  const Sources sources = ReadSources(request.program_dir, now);
  const Request r = ReadRequest(request.data);
  Period period;
  std::string error;
  // The period is parsed before any answer is built, so a bad one leads straight to the error
  // answer.
  if (!ParsePeriod(r.from, r.to, Today(now), &period, &error)) {
    ShowBadPeriod(out, sources, r, error);
    return;
  }
  const Format format = FormatOf(r.format);
  // Only the list of every visit in CSV or JSON is streamed; its HTML form takes the BuildAnswer
  // path below.
  if (r.view == "visits" && r.p == kEveryVisit && format != Format::Html) {
    WriteEveryVisit(out, sources, r, period, format);
    return;
  }
  const Answer answer = BuildAnswer(sources, r, period, format);
  if (format == Format::Csv) {
    // The download name uses the parsed period's dates, not the raw request fields.
    WriteDownload(out, kCsvType, DownloadName(answer.what, period.from, period.to, "csv"), answer.body);
  } else if (format == Format::Json) {
    WriteDownload(out, kJsonType, DownloadName(answer.what, period.from, period.to, "json"), answer.body);
  } else {
    // The HTML order is header, head with the title, period chooser, the answer's sections, export
    // links, and foot.
    WriteHtmlHeader(out, "");
    WritePageHead(out, answer.title);
    platform::Write(out, PeriodSection(Choice(sources, r, period)));
    platform::Write(out, answer.body);
    platform::Write(out, ExportSection(r, period));
    WritePageFoot(out);
  }
}

}  // namespace dashboard
