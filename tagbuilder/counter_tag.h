// The counter tag: the request's choices as a URL of the counter program,
// shown once as a live sample image and once as text to paste into a page.
//
// The URL is the builder's own URL directory, "counter.exe?" and a query of
// "page=" and the page value, then "&name=value" for charlength and
// leadingchar when not empty, then either "&style=" and the style value
// (any style but "0") or the font fields that are not empty, in a fixed
// order. Each value is query-encoded with a blank written as "+", and the
// directory is path-encoded, so neither can add a field or leave the src
// attribute; plain values and paths read as they were typed.
//
// The tag is written straight to the page, never held whole: it holds the
// URL twice, and a request at its size bound would otherwise cost several
// times its size in memory.
#pragma once

#include <functional>
#include <vector>
#include <string>
#include <string_view>

#include "platform/output.h"
#include "tagbuilder/builder.h"

namespace tagbuilder {

// Reads the twelve request fields of request into their values: page and
// style as they came (their defaults when absent), the others trimmed, the
// font fields only when style is "0".
TagFields ReadTagFields(std::string_view request);

// The trimmed field `name` (given with its "="), empty when absent.
std::string AddTagField(std::string_view request, std::string_view name);

// The counter URL of the choices, below the directory of script_name.
std::string MakeCounterUrl(const TagFields& fields, const std::string& script_name);

// Writes the tag of counter_url: the sample image, then the URL as text
// broken by WrapAtAmpersands.
void WriteCounterTag(platform::Output& out, std::string_view counter_url);

// Breaks a long URL for display: a text of 60 characters or more is cut
// into pieces, each ending at the last "&" among its first 60 characters,
// or else at its first "&" wherever it stands (or at the end), and "<br>"
// follows each piece.
void WrapAtAmpersands(std::string& text);

// The same as pieces in order: each piece with whether "<br>" follows it.
void ForEachWrapPiece(std::string_view text,
                      const std::function<void(std::string_view piece, bool break_after)>& use);

}  // namespace tagbuilder
