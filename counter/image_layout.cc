#include "counter/image_layout.h"

#include <algorithm>
#include <cmath>

namespace counter {

namespace {

// A few cells at least, so that a short count shows its alignment.
constexpr int kMinCells = 4;

}  // namespace

ImageLayout LayOutImage(const Look& look, int n) {
  ImageLayout layout;
  // Figures of common faces are about 0.62 em wide; the box leaves room
  // around them and the frame inside it.
  const int cell = static_cast<int>(std::ceil(look.font_px * 0.62));
  const int pad = std::max(2, look.font_px / 4);
  const int gap = look.cells ? 2 : 0;
  const int drawn = n * cell + (n > 0 ? (n - 1) * gap : 0);
  layout.width = std::max(drawn, kMinCells * cell) + 2 * (pad + look.frame);
  layout.height = static_cast<int>(std::ceil(look.font_px * 1.25)) + 2 * look.frame;
  layout.baseline = look.frame + static_cast<int>(std::lround(look.font_px * 0.98));
  layout.text_x = look.align == Look::kLeft     ? look.frame + pad
                  : look.align == Look::kCenter ? layout.width / 2
                                                : layout.width - look.frame - pad;
  if (look.cells) {
    for (int i = 0; i < n; ++i)
      layout.cells.push_back({(layout.width - drawn) / 2 + i * (cell + gap), look.frame + 1, cell,
                              layout.height - 2 * look.frame - 2});
  }
  return layout;
}

}  // namespace counter
