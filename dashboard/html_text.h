// Text from the data files or the request, made safe for where it goes in
// a dashboard page. The files may hold UTF-8 or Latin-1; the page is UTF-8,
// so shown text is converted first and escaped after. URLs carry the raw
// bytes, percent-encoded, so that a link hands the program back exactly
// the page reference or address the log holds.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace dashboard {

// Page text or a quoted attribute value: converted to UTF-8, then & < > " '
// written as entities.
std::string Text(std::string_view raw);

// A value inside a URL query: every byte but letters, digits and "-._~"
// percent-encoded.
std::string QueryValue(std::string_view raw);

using QueryField = std::pair<std::string_view, std::string_view>;

// A relative URL "target?name=value&..." for a quoted href, with the "&"
// between fields written as "&amp;". Fields with an empty value are left out.
std::string Href(std::string_view target, std::initializer_list<QueryField> fields);

// Whether a page address from the page-reference file may be a link: a
// path on this site ("/..." but not "//...") or an http or https URL.
// Anything else (another scheme, a blank) is shown as text only.
bool IsLinkableAddress(std::string_view address);

}  // namespace dashboard
