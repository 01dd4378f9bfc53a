/*
 * Lists TrueType family names through fontconfig: it loads a fresh configuration, lists every font
 * with only its family and format, keeps fonts whose format is exactly "TrueType", and appends all
 * their family names. Each fontconfig object sits in a unique_ptr with its destroy function, so
 * every early return frees what was made.
 */
#include "platform/fonts.h"

#include <cstring>
#include <memory>

#include "platform/fontconfig_handles.h"

namespace platform {

namespace {

using fontconfig::ConfigRelease;
using fontconfig::FontSetRelease;
using fontconfig::ObjectSetRelease;
using fontconfig::PatternRelease;

bool IsTrueType(FcPattern* font) {
  FcChar8* format = nullptr;
  return FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
         std::strcmp(reinterpret_cast<const char*>(format), "TrueType") == 0;
}

}  // namespace

void EnumTrueTypeFonts(std::vector<std::string>& names) {
  // A configuration of our own, loaded the way fontconfig loads its default
  // one, and released again: a run lists the fonts once.
  std::unique_ptr<FcConfig, ConfigRelease> config(FcInitLoadConfigAndFonts());
  if (!config) return;
  std::unique_ptr<FcPattern, PatternRelease> any(FcPatternCreate());
  std::unique_ptr<FcObjectSet, ObjectSetRelease> objects(
      FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, static_cast<char*>(nullptr)));
  if (!any || !objects) return;
  std::unique_ptr<FcFontSet, FontSetRelease> fonts(FcFontList(config.get(), any.get(), objects.get()));
  if (!fonts) return;
  for (int i = 0; i < fonts->nfont; ++i) {
    FcPattern* font = fonts->fonts[i];
    if (!IsTrueType(font)) continue;
    FcChar8* family = nullptr;
    // A font can carry several family names, one per index; the loop stops at the first index with
    // no value.
    for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &family) == FcResultMatch; ++n)
      names.emplace_back(reinterpret_cast<const char*>(family));
  }
}

}  // namespace platform
