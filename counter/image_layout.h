// Where the parts of the counter image go: its size, the frame, the boxes
// of the cells look and the pen position of each shown character. Plain
// arithmetic on the look and the face's glyph widths; image.h writes the
// result as SVG.
#pragma once

#include <string_view>
#include <vector>

#include "counter/image_look.h"
#include "platform/glyph_outlines.h"

namespace counter {

struct CellBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct GlyphPlace {
  char character = 0;
  double x = 0;  // pen position on the baseline
};

struct ImageLayout {
  int width = 0;
  int height = 0;
  double baseline = 0;
  std::vector<CellBox> cells;  // one per character, for the cells look only
  std::vector<GlyphPlace> glyphs;
};

// Lays out text in the look, with the advances of outlines. A character
// without an outline takes the width of a figure.
ImageLayout LayOutImage(const Look& look, std::string_view text, const platform::FaceOutlines& outlines);

}  // namespace counter
