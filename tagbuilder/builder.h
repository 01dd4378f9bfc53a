// The counter-tag builder's state and main block.
//
// A run's state is split by what it is: the configuration (where the
// program and its template are, how it was called), the request's choices
// decoded from the request data, and the counter URL made from them. The
// request data itself lives only until its fields are read. Each step gets
// the parts it needs.
#pragma once

#include <string>
#include <vector>

#include "cgitools/toolkit.h"

namespace tagbuilder {

// The error page's contact link: one quoted link target, the subject
// inside it.
inline constexpr cgitools::ContactLink kContactLink = {
    "<a href=\"mailto:webmaster@localhost?subject=CGI%20Error-",
    "\">\r\nContact us</a>, if the problem persists.<br>"};

struct BuildConfig {
  std::string script_dir;       // the program directory and "/"; files saved from a
                                // multipart request go below it
  std::string script_name;      // the builder's own URL path (SCRIPT_NAME)
  std::string build_file_path;  // the form template
};

// The request's choices, one per request field, decoded. page and style
// hold their defaults when the field is absent; the font fields stay empty
// unless style is "0".
struct TagFields {
  std::string page, style, charlength, leadingchar, bmp, face, ptsize, textcolor, bold, align,
      bgcolor, border;
};

struct Builder {
  cgitools::Toolkit cgi = cgitools::NewToolkit(kContactLink);
  BuildConfig config;
  // Installed TrueType face names, kept as a sorted line list
  // (platform::SortUnique).
  std::vector<std::string> font_list;
  TagFields fields;
  std::string counter_url;  // the counter program's URL with the choices
};

// The whole run: directory, limits, request, configuration, fonts, tag,
// page.
void RunBuilder(Builder& b);

}  // namespace tagbuilder
