// A face's outlines kept in a file, so that drawing text does not start
// fontconfig and FreeType on every run.
//
// One file per family, boldness and pixel size, in a folder the caller
// chooses. It names the font file the outlines came from with that file's
// change time and size; it is used only while the font file still has
// both, while it is for the asked family, boldness and size, and while it
// holds every character asked for. Anything else (missing, unreadable,
// stale, damaged) means "no cache": the caller draws from the font and
// writes a new file, through a temporary file renamed over the old one, so
// a reader never sees half a file. A folder without write access just goes
// without a cache.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/glyph_outlines.h"

namespace platform {

struct GlyphCacheKey {
  std::string family;  // as asked for, before any fallback
  bool bold = false;
  int px = 0;
};

// When a file was last changed (ctime, to the nanosecond) and its size.
struct FileStamp {
  int64_t seconds = 0;
  int64_t nanoseconds = 0;
  int64_t size = 0;
  bool operator==(const FileStamp&) const = default;
};

struct CachedFace {
  FontFace face;        // the font file drawn from
  FileStamp stamp;      // that file's stamp when it was read
  bool embolden = false;  // bold drawn by thickening the regular style
  FaceOutlines outlines;
};

// The stamp of the file at path; false when it cannot be had.
bool StampOf(const std::string& path, FileStamp* stamp);

// The cache file of key inside folder.
std::string GlyphCachePath(const std::string& folder, const GlyphCacheKey& key);

// The cache file's text, and the reverse. ParseGlyphCache is false for a
// text of another key, of a damaged form, or without one of characters.
std::string FormatGlyphCache(const GlyphCacheKey& key, const CachedFace& cached);
bool ParseGlyphCache(std::string_view text, const GlyphCacheKey& key, std::string_view characters,
                     CachedFace* cached);

// Reads the cache file at path: true when it parses and its font file's
// stamp is still the recorded one.
bool ReadGlyphCache(const std::string& path, const GlyphCacheKey& key, std::string_view characters,
                    CachedFace* cached);

// Replaces the cache file at path; false when it could not be written.
bool WriteGlyphCache(const std::string& path, const GlyphCacheKey& key, const CachedFace& cached);

}  // namespace platform
