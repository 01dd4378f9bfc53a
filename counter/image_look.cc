#include "counter/image_look.h"

#include "counter/image_background.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

namespace counter {

namespace {

// The fixed looks of the styles 1, 2 and 3.
Look FixedLook(char style) {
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

// A whole number within [low, high], or nothing.
std::optional<int> NumberIn(std::string_view text, int low, int high) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// "#rgb" or "#rrggbb" (the "#" may be left out), or a colour name of
// letters; anything else gives nothing.
std::optional<std::string> Colour(std::string_view text) {
  std::string_view hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  if ((hex.size() == 3 || hex.size() == 6) && std::all_of(hex.begin(), hex.end(), IsHex)) {
    std::string colour = "#";
    colour += Lower(hex);
    return colour;
  }
  if (!text.empty() && text.size() <= 20 && std::all_of(text.begin(), text.end(), IsLetter))
    return Lower(text);
  return std::nullopt;
}

// A font name made of letters, digits, blanks, ".", "-" and "_" only.
std::optional<std::string> FontName(std::string_view text) {
  if (text.empty() || text.size() > 64) return std::nullopt;
  for (char c : text)
    if (!(IsLetter(c) || (c >= '0' && c <= '9') || c == ' ' || c == '.' || c == '-' || c == '_'))
      return std::nullopt;
  return std::string(text);
}

bool IsFixedStyle(std::string_view style) { return style == "1" || style == "2" || style == "3"; }

}  // namespace

Look LookFor(const ImageOptions& o) {
  if (IsFixedStyle(o.style)) return FixedLook(o.style[0]);
  Look look;
  std::optional<std::string> face = FontName(o.face);
  look.family = face.value_or(kDefaultFamily);
  look.font_px = static_cast<int>(std::lround(NumberIn(o.ptsize, 6, 72).value_or(16) * 4 / 3.0));
  look.text_color = Colour(o.textcolor).value_or("#000000");
  look.background = Colour(o.bgcolor).value_or("#ffffff");
  look.frame_color = look.text_color;
  look.frame = NumberIn(o.border, 0, 10).value_or(0);
  look.bold = Lower(o.bold) == "on";
  std::string align = Lower(o.align);
  look.align = align == "left" ? Look::kLeft : align == "center" ? Look::kCenter : Look::kRight;
  if (BackgroundMediaType(o.bmp)) look.picture = o.bmp;
  return look;
}

std::string PaddedCount(std::string_view count, const ImageOptions& options) {
  char lead = '0';
  if (!options.leadingchar.empty() && options.leadingchar[0] >= 0x20 && options.leadingchar[0] < 0x7F)
    lead = options.leadingchar[0];
  size_t width = static_cast<size_t>(NumberIn(options.charlength, 0, kMaxDigits).value_or(0));
  std::string shown(count);
  if (shown.size() < width) shown.insert(0, width - shown.size(), lead);
  return shown;
}

}  // namespace counter
