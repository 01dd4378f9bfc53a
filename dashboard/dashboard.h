// The dashboard's module state and main block.
//
// One run answers one request: the overview of a period, a page's story
// (`page`), or the visit list (`view=visits`), as an HTML page or, with
// `format=csv` or `format=json`, as a download of the same figures (the
// visit list's with `p=all`: every visit of the period, streamed). main
// gives the output and the clock; a test gives a capture sink and a pinned
// time.
#pragma once

#include <ctime>
#include <string>

#include "cgitools/toolkit.h"

namespace dashboard {

// The request's fields, decoded; absent fields are empty.
struct Request {
  std::string from;
  std::string to;
  std::string page;
  std::string view;
  std::string visitor;
  std::string p;
  std::string format;
};

// The dashboard's intake: the error page's contact link as the viewer
// writes it; uploads go to the folder "temp" at the root, as the viewer's.
inline constexpr cgitools::IntakeSettings kIntake = {
    .contact = {"<a href=mailto:webmaster@localhost?subject=CGI%20Error-\r\n",
                "\r\n>Contact us</a>, if the problem persists.<br>"},
    .uploads = cgitools::UploadFolder::kAtFileSystemRoot,
    .limits = {},  // the toolkit's defaults
    .error_template = "default",
};

// Each field found by its whole name: "p=" is not found inside "step=".
Request ReadRequest(std::string_view request_data);

// The page number of the visit list: a whole number from 1 to a billion,
// anything else 1.
int64_t PageNumber(std::string_view text);

// The download's file name, e.g. "dashboard-overview-2026-11-12-to-2026-12-11.csv".
std::string DownloadName(std::string_view what, std::string_view from, std::string_view to,
                         std::string_view extension);

// The whole run, its answer to out with the days taken from now: the
// request intake, configuration, one answer.
void RunDashboard(platform::Output& out, std::time_t now);

}  // namespace dashboard
