// The counter image: an SVG drawing of the count, in the look that
// image_look.h decides and at the places that image_layout.h works out.
//
// The one free text that reaches the drawing, the shown characters, is
// XML-escaped, and every other value has been checked by the look, so no
// request can add markup to the image.
#pragma once

#include <string>
#include <string_view>

#include "counter/request.h"

namespace counter {

// The whole SVG document showing `shown`.
std::string RenderCounterImage(std::string_view shown, const ImageOptions& options);

// "&", "<", ">", '"' and "'" as entities.
std::string XmlEscape(std::string_view text);

}  // namespace counter
