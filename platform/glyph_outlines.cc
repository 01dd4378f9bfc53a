/*
 * Finds an installed font file through fontconfig and turns its characters into SVG path data
 * through FreeType. FindFontFace matches a family and weight to a file and face index.
 * LoadGlyphOutlines opens that file at a pixel size and passes each glyph's outline through
 * FT_Outline_Decompose into the four callbacks, which append commands to a PathWriter. FindGlyph
 * removes repeated characters during loading and serves lookups afterwards.
 */
#include "platform/glyph_outlines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <memory>

#include "platform/fontconfig_handles.h"
#include "platform/text.h"

namespace platform {

namespace {

using fontconfig::ConfigRelease;
using fontconfig::PatternRelease;

struct LibraryRelease {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceRelease {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// A matched pattern can carry several family names, and any one equal to family, ignoring ASCII
// case, counts. Index n walks them until fontconfig has no more values.
bool HasFamily(FcPattern* font, const std::string& family) {
  FcChar8* name = nullptr;
  for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &name) == FcResultMatch; ++n)
    if (EqualsIgnoringAsciiCase(reinterpret_cast<const char*>(name), family)) return true;
  return false;
}

// A number of 26.6 fixed-point pixels as SVG text: at most two decimals,
// no trailing zeros.
void AppendNumber(std::string& out, double value) {
  char text[32];
  // Rounds to hundredths, then prints the whole part and the fraction separately so the sign
  // survives a zero whole part. 12.346 gives 1235, so "12.35"; -0.3 gives -30, so "-0.3"; 0.5
  // gives "0.5"; anything smaller than 0.005 in size becomes "0".
  long hundredths = std::lround(value * 100);
  if (hundredths == 0) {
    out += '0';
    return;
  }
  int n = std::snprintf(text, sizeof text, "%s%ld", hundredths < 0 ? "-" : "", std::labs(hundredths) / 100);
  out.append(text, static_cast<size_t>(n));
  long fraction = std::labs(hundredths) % 100;
  if (fraction != 0) {
    n = fraction % 10 == 0 ? std::snprintf(text, sizeof text, ".%ld", fraction / 10)
                           : std::snprintf(text, sizeof text, ".%02ld", fraction);
    out.append(text, static_cast<size_t>(n));
  }
}

struct PathWriter {
  std::string path;
  bool open = false;  // a contour has been started
};

// FreeType's 26.6 values have 64 units to a pixel, so x = 832 becomes 13.
void AppendPoint(PathWriter& writer, const FT_Vector* point) {
  AppendNumber(writer.path, point->x / 64.0);
  writer.path += ' ';
  AppendNumber(writer.path, -point->y / 64.0);  // SVG's y grows downwards
}

// A new contour first closes the one before with Z, and LoadGlyphOutlines closes the last one.
// Returning 0 lets FreeType go on.
int MoveTo(const FT_Vector* to, void* user) {
  auto& writer = *static_cast<PathWriter*>(user);
  if (writer.open) writer.path += 'Z';
  writer.path += 'M';
  AppendPoint(writer, to);
  writer.open = true;
  return 0;
}
int LineTo(const FT_Vector* to, void* user) {
  auto& writer = *static_cast<PathWriter*>(user);
  writer.path += 'L';
  AppendPoint(writer, to);
  return 0;
}
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto& writer = *static_cast<PathWriter*>(user);
  writer.path += 'Q';
  AppendPoint(writer, control);
  writer.path += ' ';
  AppendPoint(writer, to);
  return 0;
}
int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
  auto& writer = *static_cast<PathWriter*>(user);
  writer.path += 'C';
  AppendPoint(writer, control1);
  writer.path += ' ';
  AppendPoint(writer, control2);
  writer.path += ' ';
  AppendPoint(writer, to);
  return 0;
}

}  // namespace

bool FindFontFace(const std::string& family, bool bold, FontFace* face) {
  std::unique_ptr<FcConfig, ConfigRelease> config(FcInitLoadConfigAndFonts());
  if (!config) return false;
  std::unique_ptr<FcPattern, PatternRelease> wanted(FcPatternCreate());
  if (!wanted) return false;
  // Asks for the family at regular or bold weight, upright and as outlines; the configuration's
  // substitutions and the defaults fill in the rest before matching.
  FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(wanted.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(wanted.get(), FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(wanted.get(), FC_OUTLINE, FcTrue);
  FcConfigSubstitute(config.get(), wanted.get(), FcMatchPattern);
  FcDefaultSubstitute(wanted.get());
  FcResult result = FcResultNoMatch;
  std::unique_ptr<FcPattern, PatternRelease> match(FcFontMatch(config.get(), wanted.get(), &result));
  // fontconfig always offers some font; only one of that family will do.
  if (!match || !HasFamily(match.get(), family)) return false;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return false;
  int index = 0;
  // When the match records no index, index stays 0; when it records no weight, the weight counts
  // as regular.
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
  int weight = FC_WEIGHT_REGULAR;
  FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight);
  face->file = reinterpret_cast<const char*>(file);
  face->index = index;
  face->bold_style = weight >= FC_WEIGHT_DEMIBOLD;
  return true;
}

bool LoadGlyphOutlines(const FontFace& font, int px, bool embolden, std::string_view characters,
                       FaceOutlines* outlines, std::string* err) {
  FT_Library raw_library = nullptr;
  if (FT_Init_FreeType(&raw_library) != 0) {
    *err = "FreeType cannot start";
    return false;
  }
  std::unique_ptr<FT_LibraryRec_, LibraryRelease> library(raw_library);
  FT_Face raw_face = nullptr;
  if (FT_New_Face(library.get(), font.file.c_str(), font.index, &raw_face) != 0) {
    *err = font.file + " is not a font FreeType can read";
    return false;
  }
  std::unique_ptr<FT_FaceRec_, FaceRelease> face(raw_face);
  // A width of 0 uses px for both axes.
  if (!FT_IS_SCALABLE(face.get()) || FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(px)) != 0) {
    *err = font.file + " has no outlines at that size";
    return false;
  }
  // The strength FreeType's own synthetic bold uses: 1/24 em.
  const FT_Pos strength = FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24;
  // Zero shift and delta pass coordinates through unchanged, in 26.6.
  const FT_Outline_Funcs funcs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
  FaceOutlines loaded;
  for (char c : characters) {
    // Each character is loaded once, in order of first appearance. A failure leaves outlines
    // untouched, because loaded is moved out only at the end.
    if (FindGlyph(loaded, c)) continue;
    // Bytes are read as code points 0 to 255, and a character the face lacks maps to glyph 0.
    FT_UInt index = FT_Get_Char_Index(face.get(), static_cast<unsigned char>(c));
    if (FT_Load_Glyph(face.get(), index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
      *err = font.file + " cannot give the glyph of a character";
      return false;
    }
    FT_GlyphSlot slot = face->glyph;
    GlyphOutline glyph;
    glyph.character = c;
    // linearHoriAdvance is unhinted and in 16.16 pixels.
    glyph.advance = slot->linearHoriAdvance / 65536.0;
    // A glyph in another format keeps its advance but gets an empty path.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      if (embolden) {
        // Widens the outline by strength in both directions before the box below is taken, so top
        // rises with it.
        FT_Outline_EmboldenXY(&slot->outline, strength, strength);
        glyph.advance += strength / 64.0;
      }
      PathWriter writer;
      FT_Outline_Decompose(&slot->outline, &funcs, &writer);
      if (writer.open) writer.path += 'Z';
      glyph.path = std::move(writer.path);
      // Only digits that have points raise top, measured from their control box, which can stand
      // above the ink. Without such a digit, top stays 0.
      if (c >= '0' && c <= '9' && slot->outline.n_points > 0) {
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        loaded.top = std::max(loaded.top, box.yMax / 64.0);
      }
    }
    loaded.glyphs.push_back(std::move(glyph));
  }
  *outlines = std::move(loaded);
  return true;
}

const GlyphOutline* FindGlyph(const FaceOutlines& outlines, char c) {
  for (const GlyphOutline& glyph : outlines.glyphs)
    if (glyph.character == c) return &glyph;
  return nullptr;
}

}  // namespace platform
