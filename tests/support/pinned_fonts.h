// A font set pinned by FONTCONFIG_FILE, so that font tests see exactly the
// fonts they chose: links to packaged font files in a folder of their own,
// a fontconfig cache of its own, and scan rules that rename families so
// that the names are known. FONTCONFIG_FILE is put back when the set goes
// away.
#pragma once

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace testsupport {

struct PinnedFonts {
  PinnedFonts();
  ~PinnedFonts();
  PinnedFonts(const PinnedFonts&) = delete;
  PinnedFonts& operator=(const PinnedFonts&) = delete;

  // Links the font file into the font folder under the name as; a test
  // fails when the file is not installed.
  void Link(const std::string& file, const std::string& as) const;
  // The font folder, or the linked font named as in it.
  std::string FontPath(const std::string& as = "") const;
  // A scan rule that gives the font linked as `as` exactly these family
  // names.
  std::string Rename(const std::string& as, const std::vector<std::string>& families) const;
  // Writes fonts.conf with the cache folder and body (font folders and
  // rules) and points FONTCONFIG_FILE at it.
  void Pin(const std::string& body) const;
  // Pin with the font folder and the rules.
  void PinFolder(const std::string& rules = "") const;
  std::string ConfigPath() const { return dir.File("fonts.conf"); }

  TempDir dir;
  std::string saved;  // FONTCONFIG_FILE before the set
  bool had_saved = false;
};

}  // namespace testsupport
