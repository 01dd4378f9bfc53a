/*
 * Checks the arithmetic of LayOutImage with hand-made glyph widths: alignment against the frame
 * and padding, the minimum width of four cells, the boxes of the cells look, and the fallback
 * figure width when no outlines are given.
 */
#include "counter/image_layout.h"

#include <gtest/gtest.h>

namespace counter {
namespace {

// Figures 10 pixels wide, "1" narrower, as in a face without tabular figures.
platform::FaceOutlines Widths() {
  platform::FaceOutlines outlines;
  outlines.top = 15;
  // The widest figure, 10 pixels, sets the cell width, while the narrower "1" makes proportional
  // advances differ from the cells.
  for (char c = '0'; c <= '9'; ++c) outlines.glyphs.push_back({c, c == '1' ? 6.0 : 10.0, "M0 0Z"});
  return outlines;
}

Look PlainLook(Look::Align align, int frame = 0) {
  Look look;
  look.font_px = 20;
  look.frame = frame;
  look.align = align;
  return look;
}

TEST(LayOutImage, AlignmentPutsTheTextAgainstItsSideInsideTheFrame) {
  // pad is max(2, font_px / 4) = max(2, 20 / 4) = 5.
  const int pad = 5;  // a quarter of the font size
  for (int frame : {0, 3}) {
    const ImageLayout left = LayOutImage(PlainLook(Look::kLeft, frame), "10", Widths());
    const ImageLayout center = LayOutImage(PlainLook(Look::kCenter, frame), "10", Widths());
    const ImageLayout right = LayOutImage(PlainLook(Look::kRight, frame), "10", Widths());
    ASSERT_EQ(left.glyphs.size(), 2u);
    // "10" is 6 + 10 = 16 pixels wide, less than four cells of 10, so the width is 40 + 2 * (5 +
    // frame).
    EXPECT_EQ(left.width, 4 * 10 + 2 * (pad + frame));  // room for four figures at least
    EXPECT_DOUBLE_EQ(left.glyphs[0].x, frame + pad);
    EXPECT_DOUBLE_EQ(left.glyphs[1].x, frame + pad + 6);
    // With right alignment, the last glyph, a "0" of width 10, ends exactly at width - frame -
    // pad.
    EXPECT_DOUBLE_EQ(right.glyphs[1].x + 10, right.width - frame - pad);
    EXPECT_DOUBLE_EQ(center.glyphs[0].x, (center.width - 16) / 2.0);
    // The inner height is ceil(20 * 1.25) = 25.
    EXPECT_EQ(left.height, 25 + 2 * frame);
    // The figures' height stands in the middle of the inner height.
    EXPECT_DOUBLE_EQ(left.baseline, frame + (25 + 15) / 2.0);
  }
}

TEST(LayOutImage, ALongTextWidensTheImage) {
  const ImageLayout layout = LayOutImage(PlainLook(Look::kRight), "12345678", Widths());
  // Seven figures of 10 plus the "1" of 6 make 76, more than four cells, plus 2 * 5 of padding;
  // because the text fills the width, even right alignment starts it at the padding, x = 5.
  EXPECT_EQ(layout.width, 76 + 10);
  EXPECT_DOUBLE_EQ(layout.glyphs.front().x, 5);
}

TEST(LayOutImage, CellsHoldOneCharacterEachCentredAndInsideTheImage) {
  Look look = PlainLook(Look::kCenter, 1);
  look.cells = true;
  const ImageLayout layout = LayOutImage(look, "2014", Widths());
  ASSERT_EQ(layout.cells.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const CellBox& box = layout.cells[i];
    EXPECT_EQ(box.width, 10);
    EXPECT_GE(box.x, 1);
    EXPECT_LE(box.x + box.width, layout.width - 1);
    if (i > 0) {
      // Each box starts one cell (10) plus the gap (2) after the previous one.
      EXPECT_EQ(box.x, layout.cells[i - 1].x + 12);  // a gap of two pixels
    }
    const double advance = layout.glyphs[i].character == '1' ? 6 : 10;
    // Each glyph is centred in its box by its own advance, so the narrow "1" sits 2 pixels further
    // in.
    EXPECT_DOUBLE_EQ(layout.glyphs[i].x + advance / 2, box.x + box.width / 2.0);
  }
}

TEST(LayOutImage, WithoutOutlinesCharactersTakeACommonFigureWidth) {
  const ImageLayout layout = LayOutImage(PlainLook(Look::kLeft), "?7", platform::FaceOutlines{});
  ASSERT_EQ(layout.glyphs.size(), 2u);
  // With no glyphs, every character, "?" included, advances by 20 * 0.62 = 12.4.
  EXPECT_NEAR(layout.glyphs[1].x - layout.glyphs[0].x, 20 * 0.62, 1e-9);
  EXPECT_GT(layout.baseline, 0);
  EXPECT_LT(layout.baseline, layout.height);
}

}  // namespace
}  // namespace counter
