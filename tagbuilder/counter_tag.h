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
#pragma once

#include <string>
#include <string_view>

#include "tagbuilder/builder.h"

namespace tagbuilder {

// Reads the twelve request fields into their values and sets CounterTag.
void BuildCounterTag(Builder& b);

// Sets value to the trimmed field `name` (given with its "="), empty when
// absent, and appends "&", name and the encoded value to CounterTag when
// the value is not empty.
void AddTagField(Builder& b, std::string_view name, std::string& value);

// Breaks a long URL for display: a text of 60 characters or more is cut
// into pieces, each ending at the last "&" among its first 60 characters,
// or else at its first "&" wherever it stands (or at the end), and "<br>"
// follows each piece.
void WrapAtAmpersands(std::string& text);

}  // namespace tagbuilder
