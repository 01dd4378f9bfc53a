// The background picture of style 0 (the "bmp" option).
//
// The option names a picture file in the folder "backgrounds" beside the
// program, and nothing else: a plain file name of letters, digits, ".",
// "-" and "_" that does not begin with ".", ending in .png, .jpg, .jpeg,
// .gif or .svg (in any case), of a regular file of at most
// kMaxBackgroundBytes. An SVG shown through <img> loads nothing from
// outside itself, so the picture is embedded as a data: URI. Any other
// name, or a file that is missing, too large or not a regular file, draws
// no picture.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace counter {

inline constexpr size_t kMaxBackgroundBytes = 256 * 1024;

// The media type of a usable picture name, or nothing.
std::optional<std::string> BackgroundMediaType(std::string_view name);

// "data:TYPE;base64,..." of the picture name in folder, or the empty text.
std::string BackgroundDataUri(const std::string& folder, std::string_view name);

std::string Base64(std::string_view bytes);

}  // namespace counter
