/*
 * Draws the SVG image that shows a count. DrawCounterImage pads the shown text, gets glyph
 * outlines from OutlinesFor and a background picture as a data URI, and hands them to
 * RenderCounterImage. OutlinesFor serves outlines from a cache file for the look in the counter
 * file's folder, loading them from the font and rewriting the cache when a character is missing.
 * RenderCounterImage sizes the image from the layout and writes the escaped title, the background,
 * the frame, the cell boxes and one translated path per glyph. ImageFoldersFor takes the folders
 * from counter.ini and the program folder.
 */
#include "counter/image.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "counter/config.h"
#include "counter/image_background.h"
#include "counter/image_layout.h"
#include "counter/image_look.h"
#include "platform/glyph_cache.h"

namespace counter {

namespace {

// The characters every cache file holds, so that the count can grow
// without a new file: the figures and the "?" of a count that failed.
constexpr std::string_view kAlwaysCached = "0123456789?";

// A coordinate with at most two decimals and no trailing zeros.
std::string Number(double value) {
  char text[32];
  // Rounds to hundredths, and adding 0.0 turns a negative zero into 0.
  std::snprintf(text, sizeof text, "%.2f", std::round(value * 100) / 100 + 0.0);
  std::string out = text;
  // "10.00" loses its zeros up to the dot and then the dot, giving "10"; "12.50" gives "12.5".
  out.erase(out.find_last_not_of('0') + 1);
  if (out.back() == '.') out.pop_back();
  return out == "-0" ? "0" : out;
}

// Adds each character of more that all lacks.
void AddMissing(std::string& all, std::string_view more) {
  // Order is kept and duplicates skipped: "0123456789?" with "**12" adds only "*".
  for (char c : more)
    if (all.find(c) == std::string::npos) all += c;
}

}  // namespace

// All five XML special characters are replaced, so the text cannot end the element or a quoted
// attribute it stands in.
std::string XmlEscape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

platform::FaceOutlines OutlinesFor(std::string_view text, const ImageOptions& options,
                                   const std::string& cache_folder) {
  const Look look = LookFor(options);
  const platform::GlyphCacheKey key{look.family, look.bold, look.font_px};
  std::string characters(kAlwaysCached);
  AddMissing(characters, text);
  // With no cache folder, the outlines are loaded from the font each time and no file is written.
  const std::string path = cache_folder.empty() ? "" : platform::GlyphCachePath(cache_folder, key);
  platform::CachedFace cached;
  if (!path.empty() && platform::ReadGlyphCache(path, key, "", &cached)) {
    bool complete = true;
    // The cache serves only if it holds every character wanted, the figures and "?" included.
    for (char c : characters) complete = complete && platform::FindGlyph(cached.outlines, c);
    if (complete) return cached.outlines;
    // Keep what the file had, so that two leading characters do not take
    // turns in it.
    for (const platform::GlyphOutline& glyph : cached.outlines.glyphs)
      AddMissing(characters, std::string_view(&glyph.character, 1));
  }
  platform::CachedFace fresh;
  // Falls back to kDefaultFamily before giving up.
  if (!platform::FindFontFace(look.family, look.bold, &fresh.face) &&
      !platform::FindFontFace(kDefaultFamily, look.bold, &fresh.face))
    return {};  // no font at all: the image keeps its size and shows no characters
  // Bold is drawn by emboldening only when the face found is not already bold.
  fresh.embolden = look.bold && !fresh.face.bold_style;
  std::string err;
  if (!platform::StampOf(fresh.face.file, &fresh.stamp) ||
      !platform::LoadGlyphOutlines(fresh.face, look.font_px, fresh.embolden, characters, &fresh.outlines, &err))
    return {};
  // The new cache holds the old file's characters as well as the new ones.
  if (!path.empty()) platform::WriteGlyphCache(path, key, fresh);
  return fresh.outlines;
}

std::string RenderCounterImage(std::string_view shown, const ImageOptions& options,
                               const platform::FaceOutlines& outlines, const std::string& background_uri) {
  const Look look = LookFor(options);
  const std::string text = PaddedCount(shown, options);
  const ImageLayout layout = LayOutImage(look, text, outlines);

  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << layout.width << "\" height=\""
      << layout.height << "\" viewBox=\"0 0 " << layout.width << ' ' << layout.height << "\">\n";
  svg << "<title>" << XmlEscape(text) << "</title>\n";
  svg << "<rect x=\"0\" y=\"0\" width=\"" << layout.width << "\" height=\"" << layout.height
      << "\" fill=\"" << look.background << "\"/>\n";
  if (!background_uri.empty())
    svg << "<image x=\"0\" y=\"0\" width=\"" << layout.width << "\" height=\"" << layout.height
        << "\" preserveAspectRatio=\"xMidYMid slice\" href=\"" << background_uri << "\"/>\n";
  if (look.frame > 0) {
    double half = look.frame / 2.0;
    // A stroke is centred on the edge, so insetting by half its width keeps it inside: a frame of
    // 2 draws at 1,1 with width and height reduced by 2.
    svg << "<rect x=\"" << Number(half) << "\" y=\"" << Number(half) << "\" width=\""
        << layout.width - look.frame << "\" height=\"" << layout.height - look.frame
        << "\" fill=\"none\" stroke=\"" << look.frame_color << "\" stroke-width=\"" << look.frame << "\"/>\n";
  }
  for (const CellBox& box : layout.cells)
    svg << "<rect x=\"" << box.x << "\" y=\"" << box.y << "\" width=\"" << box.width << "\" height=\""
        << box.height << "\" fill=\"#000000\"/>\n";
  svg << "<g fill=\"" << look.text_color << "\">\n";
  for (const GlyphPlace& place : layout.glyphs) {
    const platform::GlyphOutline* glyph = platform::FindGlyph(outlines, place.character);
    // Characters without an outline or with an empty path draw nothing but keep their place in the
    // layout.
    if (!glyph || glyph->path.empty()) continue;
    svg << "<path transform=\"translate(" << Number(place.x) << ' ' << Number(layout.baseline) << ")\" d=\""
        << glyph->path << "\"/>\n";
  }
  svg << "</g>\n</svg>\n";
  return svg.str();
}

ImageFolders ImageFoldersFor(const std::string& program_dir) {
  const std::string counter_file = ReadCounterConfig(program_dir).stat_path;
  size_t slash = counter_file.rfind('/');
  ImageFolders folders;
  // The cache folder is the counter file's folder: "hits.txt" gives ".", "/hits.txt" gives "/",
  // "data/hits.txt" gives "data".
  folders.cache = slash == std::string::npos ? "." : slash == 0 ? "/" : counter_file.substr(0, slash);
  folders.backgrounds = program_dir + "/backgrounds";
  return folders;
}

std::string DrawCounterImage(std::string_view shown, const ImageOptions& options,
                             const ImageFolders& folders) {
  const Look look = LookFor(options);
  // OutlinesFor gets the padded text, so the leading characters are loaded along with the count.
  return RenderCounterImage(shown, options, OutlinesFor(PaddedCount(shown, options), options, folders.cache),
                            look.picture.empty() ? "" : BackgroundDataUri(folders.backgrounds, look.picture));
}

}  // namespace counter
