// What one image request asks for: the page to count and how to draw it.
//
// The query is the one the tag builder writes into its image tag:
// "page=" first, then the image options as name=value pairs joined by "&",
// with "+" for a blank and "%" with two hex digits for any byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "counter_options/counter_options.h"

namespace counter {

// The image options (counter_options.h), decoded, exactly as the query
// gave them; empty when absent. Drawing decides what each value means
// (image_look.h). The page is not among them: it stands in
// CounterRequest::page.
using ImageOptions = counter_options::OptionValues<std::string>;

struct CounterRequest {
  std::optional<std::string> page;  // absent when the query has no "page="
  ImageOptions image;
};

// "+" becomes a blank and "%" with two hex digits the byte they name; any
// other "%" stays as it is.
std::string DecodeQueryValue(std::string_view text);

// Reads the options of a query. Names match exactly; the first occurrence
// of a name wins, and names that are no option are passed over.
CounterRequest ParseQuery(std::string_view query);

// Whether a page reference can be stored: the counter file ends a reference
// at "=", the visit log at ";", and both end a line at CR or LF, so none of
// those nor any other control byte may appear; a bounded length keeps one
// request from bloating the files. An empty or blank reference names no
// page, and the viewer could not tell its visits from other days' lines.
bool StorablePage(std::string_view page);

}  // namespace counter
