// The counter image: an SVG drawing of the count, in the look that
// image_look.h decides, at the places that image_layout.h works out.
//
// The characters are drawn as the outlines of the chosen face, taken from
// the font file on the server, so every viewer sees that face whatever
// fonts the viewer has; the SVG holds no text to be drawn in a font. A
// face that is not installed is drawn as kDefaultFamily. The outlines of
// each face, boldness and size are kept in a cache file (glyph_cache.h) in
// the counter's data folder, so that a hit reads one small file instead of
// starting fontconfig and FreeType.
//
// Every value in the drawing has been checked by the look or comes from
// the font, and the shown count only picks glyphs, so no request can add
// markup to the image. The count also stands in the image's <title>, the
// name that reading tools give it, XML-escaped.
#pragma once

#include <string>
#include <string_view>

#include "counter/request.h"
#include "platform/glyph_outlines.h"

namespace counter {

// Where drawing finds what it keeps between runs.
struct ImageFolders {
  std::string cache;        // glyph cache files; empty for none
  std::string backgrounds;  // background pictures; empty for none
};

// The folders of the counter in program_dir: the cache goes into the
// folder of the counter file that counter.ini names, the data folder; the
// background pictures are in "backgrounds" beside the program.
ImageFolders ImageFoldersFor(const std::string& program_dir);

// Draws `shown` with the outlines of the look's face, kept in the cache
// folder (drawn without the cache when the folder cannot be written).
std::string DrawCounterImage(std::string_view shown, const ImageOptions& options,
                             const ImageFolders& folders);

// The whole SVG document showing `shown` with these outlines, on the
// picture of background_uri (a data: URI) when it is not empty.
std::string RenderCounterImage(std::string_view shown, const ImageOptions& options,
                               const platform::FaceOutlines& outlines,
                               const std::string& background_uri = "");

// The outlines for text in the look of options: from the cache in
// cache_folder when it is valid, else from the font, then cached.
platform::FaceOutlines OutlinesFor(std::string_view text, const ImageOptions& options,
                                   const std::string& cache_folder);

// "&", "<", ">", '"' and "'" as entities.
std::string XmlEscape(std::string_view text);

}  // namespace counter
