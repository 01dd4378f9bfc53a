// The builder's page: the form template with its placeholders filled in.
//
// A placeholder is "%%" and a name, matched ignoring ASCII case, with no
// closing mark: text after the name stays. The names are face, page, style,
// bmp, ptsize, textcolor, bold, align, bgcolor, border, leadingchar,
// charlength and html. A "%%" followed by anything else, or by a name that
// the line end cuts short, is removed alone. The request's values go back
// into the form HTML-escaped; the face, bold and align names become option
// lists with the current choice selected (font family names escaped too:
// anyone who can install a font names them), and html becomes CounterTag.
//
// After a replacement the search goes on behind the inserted text, so a
// value holding "%%" is written as it is and expansion always ends. For
// replacement texts without "%" this is the same as searching the line from
// its start again.
//
// Positions here count from 0.
#pragma once

#include <string>
#include <string_view>

#include "tagbuilder/builder.h"

namespace tagbuilder {

// Writes the CGI header and each expanded template line. A template that
// is not a file (missing, a directory, an empty path) gives the error page
// instead, and the run ends there.
void WriteTemplatePage(Builder& b);

// Expands every placeholder of one template line, writes the line with
// CR LF and returns it.
std::string ExpandTemplateLine(const Builder& b, std::string line);

// Deletes count characters of text at position, then inserts replacement
// there.
void ReplaceAt(std::string& text, size_t position, size_t count, std::string_view replacement);

// Each replaces the placeholder at position (6, 6 and 7 characters) by its
// option list: one "<option>" line (CR LF ended) per entry of FontList, the
// on/off list and the right/center/left list.
void FaceOptions(const Builder& b, std::string& text, size_t position);
void BoldOptions(const Builder& b, std::string& text, size_t position);
void AlignOptions(const Builder& b, std::string& text, size_t position);

}  // namespace tagbuilder
