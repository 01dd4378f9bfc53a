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
// Nothing here is held whole: the URL holds each choice encoded, up to three
// times its size, and the tag holds the URL twice, so both are written to
// the page a piece at a time, each choice decoded only while it is written.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/output.h"
#include "tagbuilder/builder.h"

namespace tagbuilder {

// Where the twelve request fields of request stand: page and style as they
// came (their defaults when absent), the others used trimmed, the font
// fields only when style is "0". The result points into request.
TagFields ReadTagFields(std::string_view request);

// The choice's value: decoded, and trimmed where the choice is.
std::string FieldText(const TagField& field);

// Hands the counter URL of the choices, below the directory of
// script_name, to write a piece at a time.
void ForEachCounterUrlPiece(const TagFields& fields, std::string_view script_name,
                            const std::function<void(std::string_view piece)>& write);

// Writes the tag of the choices: the sample image, then its URL as text
// broken as WrapAtAmpersands breaks it.
void WriteCounterTag(platform::Output& out, const TagFields& fields, std::string_view script_name);

// Breaks a long URL for display: a text of 60 characters or more is cut
// into pieces, each ending at the last "&" among its first 60 characters,
// or else at its first "&" wherever it stands (or at the end), and "<br>"
// follows each piece.
void WrapAtAmpersands(std::string& text);

// The same over a text handed over in pieces of any size, written to write
// as it goes: it holds back at most the 60 characters that decide where the
// current piece ends.
struct AmpersandWrap {
  std::function<void(std::string_view)> write;
  std::string pending;        // the current piece so far, fewer than 60 characters
  bool to_ampersand = false;  // the current piece runs to the next "&" or the end
};
void FeedWrap(AmpersandWrap& wrap, std::string_view text);
// Writes what the end of the text decides.
void FinishWrap(AmpersandWrap& wrap);

}  // namespace tagbuilder
