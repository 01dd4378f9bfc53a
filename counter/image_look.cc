/*
 * Turns the request's image options into a Look and into the count as shown. LookFor reads the
 * style first: when the checked style is not "0", it returns a fixed look and ignores the other
 * options; otherwise each option goes through CounterValue or CounterNumber, which give the
 * checked value or its default. PaddedCount is separate and applies to every style.
 */
#include "counter/image_look.h"

#include "counter/image_background.h"

#include <cmath>

namespace counter {

using namespace counter_options;

// The default of the face option must equal kDefaultFamily, so that style 0 without a face and a
// face that is not installed draw the same family; the build fails if they differ.
static_assert(kOptions[kFace].counter_default == kDefaultFamily);

namespace {

// The fixed looks of the styles 1, 2 and 3.
Look FixedLook(char style) {
  // The style here is one character; '1' and '2' have their own cases, and any other character,
  // '3' among them, gets the ticket look.
  Look look;
  switch (style) {
    case '1':  // LED display: green on black
      look.family = "DejaVu Sans Mono";
      look.text_color = "#33ff33";
      look.background = "#000000";
      look.bold = true;
      look.align = Look::kCenter;
      break;
    case '2':  // odometer: white figures in black wheels
      look.family = "DejaVu Sans Mono";
      look.text_color = "#ffffff";
      look.background = "#202020";
      look.frame_color = "#808080";
      look.frame = 1;
      look.bold = true;
      look.align = Look::kCenter;
      look.cells = true;
      break;
    default:  // ticket: gold on navy with a gold frame
      look.family = "DejaVu Serif";
      look.text_color = "#ffd700";
      look.background = "#000080";
      look.frame_color = "#ffd700";
      look.frame = 2;
      look.align = Look::kCenter;
      break;
  }
  return look;
}

}  // namespace

Look LookFor(const ImageOptions& o) {
  const std::string style = CounterValue(kStyle, o[kStyle]);
  // Only the first character of the checked style picks the fixed look.
  if (style != "0") return FixedLook(style[0]);
  Look look;
  look.family = CounterValue(kFace, o[kFace]);
  // Points are converted to pixels at 4/3 and rounded to the nearest pixel: 24 pt gives 32 px, and
  // 6 pt gives 8 px.
  look.font_px = static_cast<int>(std::lround(CounterNumber(kPtsize, o[kPtsize]) * 4 / 3.0));
  look.text_color = CounterValue(kTextcolor, o[kTextcolor]);
  look.background = CounterValue(kBgcolor, o[kBgcolor]);
  // In style 0, the frame is always drawn in the text colour.
  look.frame_color = look.text_color;
  look.frame = CounterNumber(kBorder, o[kBorder]);
  look.bold = CounterValue(kBold, o[kBold]) == "on";
  const std::string align = CounterValue(kAlign, o[kAlign]);
  // Any value other than "left" or "center" is drawn right-aligned.
  look.align = align == "left" ? Look::kLeft : align == "center" ? Look::kCenter : Look::kRight;
  // Only a name that BackgroundMediaType accepts is kept; the file itself is checked again when it
  // is read for drawing.
  if (BackgroundMediaType(o[kBmp])) look.picture = o[kBmp];
  return look;
}

std::string PaddedCount(std::string_view count, const ImageOptions& o) {
  // Only the first character of the checked leadingchar is used, so "xy" pads with 'x'.
  const char lead = CounterValue(kLeadingchar, o[kLeadingchar])[0];
  const size_t width = static_cast<size_t>(CounterNumber(kCharlength, o[kCharlength]));
  std::string shown(count);
  // Padding only adds characters and never cuts: a count longer than charlength is shown whole.
  if (shown.size() < width) shown.insert(0, width - shown.size(), lead);
  return shown;
}

}  // namespace counter
