// The builder's page: the form template with its placeholders filled in.
//
// A placeholder is "%%" and a name, matched ignoring ASCII case, with no
// closing mark: text after the name stays. The names are those of the
// counter options (counter_options.h) and html. A "%%" followed by anything else, or by a name that
// the line end cuts short, is removed alone. The request's values go back
// into the form HTML-escaped; the face, bold and align names become option
// lists with the current choice selected (font family names escaped too:
// anyone who can install a font names them), and html becomes the counter
// tag.
//
// After a replacement the search goes on behind the inserted text, so a
// value holding "%%" is written as it is and expansion always ends. For
// replacement texts without "%" this is the same as searching the line from
// its start again. A line is written piece by piece as it is expanded, so
// a large value costs no copy of the line, and each value is decoded only
// while its placeholder is written.
//
// Positions here count from 0.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cgitools/toolkit.h"
#include "platform/output.h"
#include "tagbuilder/builder.h"

namespace tagbuilder {

// What the placeholders show.
struct PageValues {
  const TagFields& fields;
  const std::vector<std::string>& fonts;  // font_list, sorted
  std::string_view script_name;           // the builder's URL path, for the counter tag
};

// Writes the CGI header and each expanded line of the template at
// template_path. A template that is not a file (missing, a directory, an
// empty path) gives the error page instead, and the run ends there.
void WriteTemplatePage(cgitools::Toolkit& cgi, const std::string& template_path,
                       const PageValues& values);

// Writes one template line with every placeholder expanded, and CR LF.
void ExpandTemplateLine(platform::Output& out, const PageValues& values, std::string_view line);

// The option lists: one "<option>" line (CR LF ended) per font, the face
// selected whose name equals face ignoring ASCII case; the on/off list;
// the right/center/left list.
std::string FaceOptions(const std::vector<std::string>& fonts, std::string_view face);
std::string_view BoldOptions(std::string_view bold);
std::string_view AlignOptions(std::string_view align);

}  // namespace tagbuilder
