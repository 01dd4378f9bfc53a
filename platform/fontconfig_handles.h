// Owners for fontconfig's objects, so that each is destroyed on every way
// out of the function that made it.
#pragma once

#include <fontconfig/fontconfig.h>
#include <memory>

namespace platform::fontconfig {

struct ConfigRelease {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternRelease {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetRelease {
  void operator()(FcObjectSet* objects) const { FcObjectSetDestroy(objects); }
};
struct FontSetRelease {
  void operator()(FcFontSet* fonts) const { FcFontSetDestroy(fonts); }
};

using Config = std::unique_ptr<FcConfig, ConfigRelease>;
using Pattern = std::unique_ptr<FcPattern, PatternRelease>;
using ObjectSet = std::unique_ptr<FcObjectSet, ObjectSetRelease>;
using FontSet = std::unique_ptr<FcFontSet, FontSetRelease>;

}  // namespace platform::fontconfig
