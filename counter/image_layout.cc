#include "counter/image_layout.h"

#include <algorithm>
#include <cmath>

namespace counter {

namespace {

// A few cells at least, so that a short count shows its alignment.
constexpr int kMinCells = 4;
// Without a face to measure, figures are taken to be 0.62 em wide and
// 0.73 em high, about what common faces have.
constexpr double kFigureWidth = 0.62;
constexpr double kFigureHeight = 0.73;

}  // namespace

ImageLayout LayOutImage(const Look& look, std::string_view text, const platform::FaceOutlines& outlines) {
  ImageLayout layout;
  double figure = 0;
  for (char c = '0'; c <= '9'; ++c)
    if (const platform::GlyphOutline* glyph = platform::FindGlyph(outlines, c))
      figure = std::max(figure, glyph->advance);
  if (figure <= 0) figure = look.font_px * kFigureWidth;
  auto advance = [&](char c) {
    const platform::GlyphOutline* glyph = platform::FindGlyph(outlines, c);
    return glyph ? glyph->advance : figure;
  };

  const int n = static_cast<int>(text.size());
  const int cell = static_cast<int>(std::ceil(figure));
  const int pad = std::max(2, look.font_px / 4);
  const int gap = look.cells ? 2 : 0;
  double drawn = 0;
  if (look.cells) {
    drawn = n * cell + (n > 0 ? (n - 1) * gap : 0);
  } else {
    for (char c : text) drawn += advance(c);
  }
  const int inner_height = static_cast<int>(std::ceil(look.font_px * 1.25));
  layout.width = static_cast<int>(std::ceil(std::max(drawn, 1.0 * kMinCells * cell))) + 2 * (pad + look.frame);
  layout.height = inner_height + 2 * look.frame;
  // The figures stand in the middle of the inner height.
  const double top = outlines.top > 0 ? outlines.top : look.font_px * kFigureHeight;
  layout.baseline = look.frame + (inner_height + top) / 2;

  if (look.cells) {
    for (int i = 0; i < n; ++i) {
      CellBox box{static_cast<int>((layout.width - drawn) / 2) + i * (cell + gap), look.frame + 1, cell,
                  layout.height - 2 * look.frame - 2};
      layout.cells.push_back(box);
      layout.glyphs.push_back({text[i], box.x + (cell - advance(text[i])) / 2});
    }
    return layout;
  }
  double x = look.align == Look::kLeft     ? look.frame + pad
             : look.align == Look::kCenter ? (layout.width - drawn) / 2
                                           : layout.width - look.frame - pad - drawn;
  for (char c : text) {
    layout.glyphs.push_back({c, x});
    x += advance(c);
  }
  return layout;
}

}  // namespace counter
