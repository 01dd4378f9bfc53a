// Where the parts of the counter image go: its size, the frame, the boxes
// of the cells look and the place of the shown text. Plain arithmetic on
// the look and the number of characters; image.h writes the result as SVG.
#pragma once

#include <vector>

#include "counter/image_look.h"

namespace counter {

struct CellBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct ImageLayout {
  int width = 0;
  int height = 0;
  int baseline = 0;           // y of the text's baseline
  int text_x = 0;             // where the text is anchored, per look.align
  std::vector<CellBox> cells;  // one per character, for the cells look only
};

ImageLayout LayOutImage(const Look& look, int characters);

}  // namespace counter
