/*
 * Keeps a face's glyph outlines in a tab-separated text file named by a hash of family, boldness
 * and pixel size. FormatGlyphCache writes a header, nine key and value lines and one line per
 * glyph; ParseGlyphCache reads them back in that fixed order and refuses any text whose key
 * differs, whose numbers do not parse whole or fall outside ±10000, whose path data has other
 * characters, or that lacks an asked character. ReadGlyphCache adds a size limit on the read and
 * requires the font file's ctime and size to match the stored stamp.
 */
#include "platform/glyph_cache.h"

#include "platform/bounded_file.h"
#include "platform/file_range.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// The first line of every cache file; any other first line makes ParseGlyphCache refuse the text.
constexpr std::string_view kHeader = "hitcounter glyphs 1";
// Bigger than any honest cache file (twenty-odd glyphs); keeps a damaged
// or planted file from costing memory.
constexpr size_t kMaxCacheBytes = 1 << 20;
constexpr double kMaxPixels = 10000;

// Only these characters make up the path data the cache hands out, which
// goes unescaped into an SVG attribute.
bool IsPathData(std::string_view path) {
  // Digits, spaces, dots, minus signs and the commands M, L, Q, C and Z only; quotes, angle
  // brackets and ampersands are all refused.
  for (char c : path)
    if (!((c >= '0' && c <= '9') || c == ' ' || c == '.' || c == '-' || c == 'M' || c == 'L' ||
          c == 'Q' || c == 'C' || c == 'Z'))
      return false;
  return true;
}

template <typename Number>
bool ParseNumber(std::string_view text, Number* value) {
  // The number must fill the whole text: "12x" stops early and " 12" fails at the space, since
  // from_chars skips no whitespace.
  if (text.empty()) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size();
}

// Splits text at separator.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  // Always yields one more part than separators: "a\tb" gives a and b, an empty text gives one
  // empty part, and a trailing separator gives a trailing empty part.
  std::vector<std::string_view> parts;
  while (true) {
    size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

std::string Hex64(uint64_t value) {
  char text[17];
  // Sixteen zero-padded hex digits, so every hash gives a name of the same length; the seventeenth
  // byte holds the terminator.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

std::string NumberText(double value) {
  char text[32];
  // Four decimals, so values read back equal only to within 1e-4.
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

// Glyph sizes in pixels stay far inside this; a file saying otherwise is
// damaged.
bool IsPlausibleSize(double value) { return value >= -kMaxPixels && value <= kMaxPixels; }

}  // namespace

bool StampOf(const std::string& path, FileStamp* stamp) {
  struct stat info;
  // stat follows links, so the stamp is the target file's; a directory or device gives false.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // The change time moves on any change to the content or to metadata such as the mode, so an
  // edited or replaced font file gives a different stamp.
  stamp->seconds = info.st_ctim.tv_sec;
  stamp->nanoseconds = info.st_ctim.tv_nsec;
  stamp->size = info.st_size;
  return true;
}

std::string GlyphCachePath(const std::string& folder, const GlyphCacheKey& key) {
  // FNV-1a over the key; the file repeats the whole key, so two keys that
  // share a name only take turns in one file.
  uint64_t hash = 0xcbf29ce484222325ull;
  auto add = [&hash](std::string_view bytes) {
    for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ull;
  };
  add(key.family);
  // The tabs keep the family's bytes apart from the digits of px, so a family ending in digits
  // does not run into the size.
  add(key.bold ? "\tb\t" : "\tr\t");
  add(std::to_string(key.px));
  return folder + "/glyphs-" + Hex64(hash) + ".cache";
}

std::string FormatGlyphCache(const GlyphCacheKey& key, const CachedFace& cached) {
  // Fields go in the order ParseGlyphCache reads by position: header, family, bold, px, file,
  // index, style, stamp, embolden, top, then the glyphs.
  std::string text(kHeader);
  text += "\nfamily\t" + key.family;
  text += "\nbold\t" + std::to_string(key.bold ? 1 : 0);
  text += "\npx\t" + std::to_string(key.px);
  text += "\nfile\t" + cached.face.file;
  text += "\nindex\t" + std::to_string(cached.face.index);
  text += "\nstyle\t" + std::to_string(cached.face.bold_style ? 1 : 0);
  text += "\nstamp\t" + std::to_string(cached.stamp.seconds) + "\t" +
          std::to_string(cached.stamp.nanoseconds) + "\t" + std::to_string(cached.stamp.size);
  text += "\nembolden\t" + std::to_string(cached.embolden ? 1 : 0);
  text += "\ntop\t" + NumberText(cached.outlines.top);
  for (const GlyphOutline& glyph : cached.outlines.glyphs)
    text += "\nglyph\t" + std::to_string(static_cast<unsigned char>(glyph.character)) + "\t" +
            NumberText(glyph.advance) + "\t" + glyph.path;
  // The final newline marks a complete file: the parser requires an empty part after the last line
  // end, which a cut file lacks.
  return text + "\n";
}

bool ParseGlyphCache(std::string_view text, const GlyphCacheKey& key, std::string_view characters,
                     CachedFace* cached) {
  std::vector<std::string_view> lines = Split(text, '\n');
  // Header, nine fields and the empty text after the last line end.
  if (lines.size() < 11 || lines[0] != kHeader || !lines.back().empty()) return false;
  // The empty last part is dropped so the glyph loop sees only real lines.
  lines.pop_back();
  CachedFace parsed;
  auto field = [&lines](size_t at, std::string_view name) -> std::vector<std::string_view> {
    std::vector<std::string_view> parts = Split(lines[at], '\t');
    // Split always gives at least one part, so parts[0] exists; a wrong field name returns an
    // empty list, which every size check below refuses.
    if (parts[0] != name) return {};
    parts.erase(parts.begin());
    return parts;
  };
  // Each field is taken from its fixed line, so a file with lines reordered is refused.
  std::vector<std::string_view> family = field(1, "family"), bold = field(2, "bold"), px = field(3, "px"),
                                file = field(4, "file"), index = field(5, "index"),
                                style = field(6, "style"), stamp = field(7, "stamp"),
                                embolden = field(8, "embolden"), top = field(9, "top");
  int px_value = 0;
  // Family, bold and px must equal the asked key, numbers must parse whole, and top must lie
  // within ±10000; from_chars accepts inf and nan, and the range check refuses both, since any
  // comparison with nan is false.
  if (family.size() != 1 || family[0] != key.family || bold.size() != 1 ||
      bold[0] != (key.bold ? "1" : "0") || px.size() != 1 || !ParseNumber(px[0], &px_value) ||
      px_value != key.px || file.size() != 1 || file[0].empty() || index.size() != 1 ||
      !ParseNumber(index[0], &parsed.face.index) || style.size() != 1 || stamp.size() != 3 ||
      !ParseNumber(stamp[0], &parsed.stamp.seconds) || !ParseNumber(stamp[1], &parsed.stamp.nanoseconds) ||
      !ParseNumber(stamp[2], &parsed.stamp.size) || embolden.size() != 1 || top.size() != 1 ||
      !ParseNumber(top[0], &parsed.outlines.top) || !IsPlausibleSize(parsed.outlines.top))
    return false;
  // Flags must be exactly 0 or 1, so text such as 2 or true counts as damage.
  if ((style[0] != "0" && style[0] != "1") || (embolden[0] != "0" && embolden[0] != "1")) return false;
  parsed.face.file = std::string(file[0]);
  parsed.face.bold_style = style[0] == "1";
  parsed.embolden = embolden[0] == "1";
  // Every line from the tenth on must be a well-formed glyph line, so a stray line anywhere
  // refuses the whole text.
  for (size_t at = 10; at < lines.size(); ++at) {
    std::vector<std::string_view> glyph = field(at, "glyph");
    GlyphOutline outline;
    int code = -1;
    // A glyph line is code, advance and path; the code must fit a byte, the advance the plausible
    // range, and the path only path-data characters.
    if (glyph.size() != 3 || !ParseNumber(glyph[0], &code) || code < 0 || code > 255 ||
        !ParseNumber(glyph[1], &outline.advance) || !IsPlausibleSize(outline.advance) || !IsPathData(glyph[2]))
      return false;
    outline.character = static_cast<char>(code);
    outline.path = std::string(glyph[2]);
    parsed.outlines.glyphs.push_back(std::move(outline));
  }
  // A cache made for fewer characters than are asked now is refused, and the caller draws and
  // writes a new one.
  for (char c : characters)
    if (!FindGlyph(parsed.outlines, c)) return false;
  *cached = std::move(parsed);
  // Only a fully accepted text reaches cached; every refusal above leaves it as it was.
  return true;
}

bool ReadGlyphCache(const std::string& path, const GlyphCacheKey& key, std::string_view characters,
                    CachedFace* cached) {
  std::string text;
  CachedFace parsed;
  FileStamp now;
  // The stamp check needs the font file named inside the cache, so it comes after parsing; a
  // missing font file makes StampOf fail and the cache count as absent.
  if (!ReadBoundedFile(path, kMaxCacheBytes, &text) || !ParseGlyphCache(text, key, characters, &parsed) ||
      !StampOf(parsed.face.file, &now) || !(now == parsed.stamp))
    return false;
  *cached = std::move(parsed);
  return true;
}

bool WriteGlyphCache(const std::string& path, const GlyphCacheKey& key, const CachedFace& cached) {
  // The whole text is built in memory first and then written in one ReplaceFile call.
  return ReplaceFile(path, FormatGlyphCache(key, cached));
}

}  // namespace platform
