// The counter-tag builder's state and main block.
//
// A run's state is split by what it is: the configuration (where the
// program and its template are, how it was called) and the request's
// choices. The choices are places in the request data, decoded one at a
// time where the page writes them: a field's name may stand inside another
// field's value, so a crafted request can make every choice nearly the
// whole request, and twelve decoded copies would cost twelve times its
// size. Each step gets the parts it needs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cgitools/toolkit.h"
#include "counter_options/counter_options.h"

namespace tagbuilder {

// The builder's intake: its error page's contact link is one quoted link
// target with the subject inside it; its uploads go to "temp" below the
// program directory.
inline constexpr cgitools::IntakeSettings kIntake = {
    .contact = {"<a href=\"mailto:webmaster@localhost?subject=CGI%20Error-",
                "\">\r\nContact us</a>, if the problem persists.<br>"},
    .uploads = cgitools::UploadFolder::kBelowProgramDirectory,
    .limits = {},  // the toolkit's defaults
    .error_template = "default",
};

struct BuildConfig {
  std::string script_dir;       // the program directory and "/"; files saved from a
                                // multipart request go below it
  std::string script_name;      // the builder's own URL path (SCRIPT_NAME)
  std::string build_file_path;  // the form template
};

// One request choice: its value as it stands in the request data, still
// encoded, and whether it is used trimmed.
struct TagField {
  std::string_view encoded;
  bool trimmed = false;
};

// The request's choices, one per counter option (counter_options.h). page
// and style hold their defaults when the field is absent; the font fields
// stay empty unless style is "0".
using TagFields = counter_options::OptionValues<TagField>;

struct Builder {
  explicit Builder(platform::Output& out) : cgi(kIntake, out) {}
  cgitools::Toolkit cgi;
  BuildConfig config;
  // Installed TrueType face names, kept as a sorted line list
  // (platform::SortUnique).
  std::vector<std::string> font_list;
  std::string request_data;  // what the choices point into, kept for the whole run
  TagFields fields;
};

// The whole run: the request intake, configuration, fonts, tag, page.
void RunBuilder(Builder& b);

}  // namespace tagbuilder
