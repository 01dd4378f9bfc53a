// What the image looks like, decided from the request's image options.
//
// Style "0" (or no style) takes the builder's options: face, ptsize,
// textcolor, bgcolor, bold ("on"), align (left, center, right) and border
// (a frame this many pixels wide) and bmp (a background picture, see
// image_background.h). Style 1, 2 or 3 picks one of three fixed looks
// instead. Any other style value is not one of ours and is drawn as style
// 0. charlength and leadingchar apply to every style.
//
// Every option value comes from a URL anyone can write, so each is checked
// against what it may be (a number in range, a colour, a font name of plain
// characters; counter_options.h) and replaced by its default when it is
// anything else.
#pragma once

#include <string>
#include <string_view>

#include "counter/request.h"

namespace counter {

struct Look {
  std::string family;  // the font family whose outlines draw the characters
  int font_px = 21;
  std::string text_color = "#000000";
  std::string background = "#ffffff";
  std::string frame_color = "#000000";
  int frame = 0;  // frame width in pixels
  bool bold = false;
  enum Align { kLeft, kCenter, kRight } align = kRight;
  bool cells = false;  // each character in a box of its own
  std::string picture;  // file name of the background picture, or empty
};

Look LookFor(const ImageOptions& options);

// The face of style 0 without a usable face option, and the face drawn
// instead of one that is not installed.
inline constexpr const char* kDefaultFamily = "DejaVu Sans";

// The count as shown: padded on the left with the leading character up to
// charlength characters (at most kMaxDigits). The leading character is the
// first of leadingchar when that is a printable ASCII character, else "0".
std::string PaddedCount(std::string_view count, const ImageOptions& options);

inline constexpr int kMaxDigits = counter_options::kOptions[counter_options::kCharlength].high;

}  // namespace counter
