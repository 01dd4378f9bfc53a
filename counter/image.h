// The counter image: an SVG drawing of the count.
//
// Style "0" (or no style) draws the count as text with the builder's
// options: face, ptsize, textcolor, bgcolor, bold ("on"), align (left,
// center, right) and border (a frame this many pixels wide). A non-zero
// style picks one of a few fixed looks instead. charlength and leadingchar
// apply to every style.
//
// Every option value comes from a URL anyone can write, so each is checked
// against what it may be (a number in range, a colour, a font name of plain
// characters) and replaced by its default when it is anything else; the one
// free text that reaches the drawing, the shown characters, is XML-escaped.
// No request can add markup to the image.
#pragma once

#include <string>
#include <string_view>

#include "counter/request.h"

namespace counter {

// The count as shown: padded on the left with the leading character up to
// charlength characters (at most kMaxDigits). The leading character is the
// first of leadingchar when that is a printable ASCII character, else "0".
std::string PaddedCount(std::string_view count, const ImageOptions& options);

// The whole SVG document showing `shown`.
std::string RenderCounterImage(std::string_view shown, const ImageOptions& options);

// "&", "<", ">", '"' and "'" as entities.
std::string XmlEscape(std::string_view text);

inline constexpr int kMaxDigits = 20;

}  // namespace counter
