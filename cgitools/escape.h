// The one place where text from a request or a data file is made safe for
// the page, chosen by where it goes. Text without the characters named here
// passes unchanged, so ordinary pages stay byte for byte as they are.
#pragma once

#include <string>
#include <string_view>

#include "platform/output.h"

namespace cgitools {

// Page text and quoted attribute values: & < > " ' become entities.
std::string HtmlEscape(std::string_view text);
// The same written to out a piece at a time, for text that may be large: an
// escaped text may be six times its size, and is never held whole.
void WriteHtmlEscaped(platform::Output& out, std::string_view text);

// An unquoted href value: blanks and control bytes, quotes, "=", "<", ">"
// and "`" are percent-encoded so nothing can end the attribute, then "&" is
// written as an entity.
std::string HrefEscape(std::string_view text);

// True when HtmlEscape, HrefEscape and QueryEncode (without blank_as_plus)
// all leave text as it is: a caller on a hot path may then copy it.
bool PassesEveryEscape(std::string_view text);

// A value inside a URL query the programs build: % & = # + " ' < > and
// control bytes are percent-encoded. A blank is written as "+" when
// blank_as_plus is set, and left as it is otherwise.
std::string QueryEncode(std::string_view text, bool blank_as_plus);
// The same appended to out, and the size it takes there, for a caller that
// builds a long text once at its final size.
void AppendQueryEncoded(std::string& out, std::string_view text, bool blank_as_plus);
size_t QueryEncodedSize(std::string_view text, bool blank_as_plus);

// A URL path taken from the request (SCRIPT_NAME) that goes into a quoted
// src value and into page text: % & # ? " ' < > and control bytes are
// percent-encoded, so it can neither end the attribute nor start a query
// or add a field; "/", blanks and every other byte stay.
std::string PathEncode(std::string_view text);

}  // namespace cgitools
