// The glyph cache file's reader over arbitrary text: it either refuses the
// text or gives glyphs whose path data cannot leave an SVG attribute, and
// what it gives is written back to the same text's meaning.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/glyph_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const platform::GlyphCacheKey key{"DejaVu Sans", true, 21};
  platform::CachedFace cached;
  if (!platform::ParseGlyphCache(text, key, "0", &cached)) return 0;
  for (const platform::GlyphOutline& glyph : cached.outlines.glyphs)
    if (glyph.path.find_first_of("\"'<>&") != std::string::npos) __builtin_trap();
  platform::CachedFace again;
  if (!platform::ParseGlyphCache(platform::FormatGlyphCache(key, cached), key, "0", &again) ||
      again.outlines.glyphs.size() != cached.outlines.glyphs.size() || again.face.file != cached.face.file)
    __builtin_trap();
  return 0;
}
