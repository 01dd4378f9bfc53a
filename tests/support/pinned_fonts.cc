/*
 * Builds a private fontconfig setup. Fonts are linked into a temporary folder, Rename writes scan
 * rules that fix their family names, and Pin writes fonts.conf and sets FONTCONFIG_FILE, which
 * Site::Run passes on to the programs it starts. The destructor restores the variable's earlier
 * state.
 */
#include "tests/support/pinned_fonts.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace testsupport {

PinnedFonts::PinnedFonts() {
  fs::create_directories(FontPath());
  if (const char* value = std::getenv("FONTCONFIG_FILE")) {
    saved = value;
    had_saved = true;
  }
}

PinnedFonts::~PinnedFonts() {
  // A variable that was unset before stays unset rather than becoming empty.
  if (had_saved) ::setenv("FONTCONFIG_FILE", saved.c_str(), 1);
  else ::unsetenv("FONTCONFIG_FILE");
}

void PinnedFonts::Link(const std::string& file, const std::string& as) const {
  // ASSERT_TRUE returns from Link only; the caller keeps running after the failure is recorded.
  ASSERT_TRUE(fs::exists(file)) << file << " is missing: run scripts/install-deps";
  fs::create_symlink(file, FontPath(as));
}

std::string PinnedFonts::FontPath(const std::string& as) const {
  return as.empty() ? dir.File("fonts") : dir.File("fonts/" + as);
}

std::string PinnedFonts::Rename(const std::string& as, const std::vector<std::string>& families) const {
  // The rule matches the linked path while fonts are scanned, and assign_replace makes families
  // the font's only names.
  std::string edit = "<match target=\"scan\"><test name=\"file\"><string>" + FontPath(as) +
                     "</string></test><edit name=\"family\" mode=\"assign_replace\">";
  for (const std::string& family : families) edit += "<string>" + family + "</string>";
  return edit + "</edit></match>\n";
}

void PinnedFonts::Pin(const std::string& body) const {
  WriteFile(ConfigPath(), "<?xml version=\"1.0\"?>\n<fontconfig>\n<cachedir>" + dir.File("cache") +
                              "</cachedir>\n" + body + "</fontconfig>\n");
  ::setenv("FONTCONFIG_FILE", ConfigPath().c_str(), 1);
}

void PinnedFonts::PinFolder(const std::string& rules) const {
  Pin("<dir>" + FontPath() + "</dir>\n" + rules);
}

}  // namespace testsupport
