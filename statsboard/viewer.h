// The statistics viewer's configuration, request and main block.
//
// A run's state is split by what it is: the configuration (where the
// program and its data files are, how it was called, the moment its days
// are taken from) and the request's fields, decoded. Each report gets the
// parts it needs and keeps its scratch data to itself; a test builds them
// by hand, points the page at a capture sink and runs any report.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "cgitools/toolkit.h"
#include "platform/output.h"

namespace statsboard {

// The viewer's intake: its error page's contact link is the link target
// unquoted, broken over three lines around the subject; its uploads go to
// the folder "temp" at the root.
inline constexpr cgitools::IntakeSettings kIntake = {
    .contact = {"<a href=mailto:webmaster@localhost?subject=CGI%20Error-\r\n",
                "\r\n>Contact us</a>, if the problem persists.<br>"},
    .uploads = cgitools::UploadFolder::kAtFileSystemRoot,
    .limits = {},  // the toolkit's defaults
    .error_template = "default",
};

struct ViewerConfig {
  std::time_t now = 0;      // the moment that "today" and "yesterday" are taken from
  std::string script_dir;   // the program directory and "/"
  std::string script_name;  // the viewer's own URL path, for links back to it
  std::string log_file_path;
  std::string page_file_path;
  std::string stat_file_path;
};

// The request's fields that choose and shape a report; an absent field is
// empty, a present one holds its value (which may be empty).
struct ViewerRequest {
  std::string type;  // "reqtype": which report
  std::optional<std::string> day, start_date, end_date, ip_address;
};

// Sets the three data file paths from config.script_dir + "counter.ini".
void ReadConfig(ViewerConfig& config);

// The fields of the request data.
ViewerRequest DecodeRequest(std::string_view data);

// The whole run, its page to out with the days taken from now: directory,
// configuration, page head, page references, request, one report, footer.
void RunViewer(platform::Output& out, std::time_t now);

// Writes a page line.
void Line(platform::Output& out, std::string_view text);

}  // namespace statsboard
