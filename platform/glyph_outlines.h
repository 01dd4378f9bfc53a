// The outlines of an installed font's characters, for drawing text as
// shapes that look the same whatever fonts the viewer has.
//
// FindFontFace asks fontconfig (its own variables, FONTCONFIG_FILE, choose
// the configuration, as for the builder's font list) for the font file of
// a family; LoadGlyphOutlines reads characters from that file with
// FreeType, unhinted, at a pixel size, as SVG path data.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct FontFace {
  std::string file;        // the font file
  int index = 0;           // the face within the file
  bool bold_style = false;  // the file's own bold (or heavier) style
};

// The installed face of family (ASCII case ignored), its bold style when
// bold is asked and the family has one. False when no installed font has
// that family name.
bool FindFontFace(const std::string& family, bool bold, FontFace* face);

// One character: its path in pixels, the origin on the baseline at the
// pen position and y growing downwards, and how far it moves the pen.
struct GlyphOutline {
  char character = 0;
  double advance = 0;
  std::string path;  // SVG path data: M, L, Q, C and Z with plain numbers
};

struct FaceOutlines {
  double top = 0;  // how far the highest point of the digits "0"-"9" stands above the baseline
  std::vector<GlyphOutline> glyphs;
};

// The outlines of each of characters (bytes read as Latin-1) at px pixels
// per em; embolden thickens them as a synthetic bold does. A character the
// face lacks gets the face's own "missing" glyph. False, with err set, when
// the file cannot be read as a font.
bool LoadGlyphOutlines(const FontFace& face, int px, bool embolden, std::string_view characters,
                       FaceOutlines* outlines, std::string* err);

// The glyph of c, or nullptr.
const GlyphOutline* FindGlyph(const FaceOutlines& outlines, char c);

}  // namespace platform
