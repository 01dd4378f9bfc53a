// A site for the builder: the program, a pinned font set and helpers to
// send it requests.
//
// The fonts are links to packaged font files, pinned with a cache of
// their own. Scan rules rename the families, so the face list is known:
// "Alpha", "alpha" and "Bravo" on one TrueType font, "zulu" and "Times New
// Roman" on another, and a CFF and a Type 1 font that the builder leaves
// out.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/support/cgi_site.h"
#include "tests/support/pinned_fonts.h"

namespace tagbuilder_test {

inline const char* const kFaceFonts[][2] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "a.ttf"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "b.ttf"},
    {"/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf", "c.otf"},
    {"/usr/share/fonts/type1/urw-base35/P052-Roman.t1", "d.t1"},
};

// The face option list of the pinned fonts, with `selected` selected.
inline std::string FaceList(const std::string& selected = "") {
  std::string list;
  for (const char* face : {"Alpha", "Bravo", "Times New Roman", "zulu"})
    list += (face == selected ? "<option selected>" : "<option>") + std::string(face) + "\r\n";
  return list;
}

struct BuilderSite {
  testsupport::Site site{TAGBUILDER_BIN};
  testsupport::PinnedFonts fonts;

  BuilderSite() {
    for (const auto& font : kFaceFonts) fonts.Link(font[0], font[1]);
    NameFamilies({"Alpha", "alpha", "Bravo"}, {"zulu", "Times New Roman"});
  }

  // Pins the fonts so that the first TrueType font gets the families first
  // and the second the families second.
  void NameFamilies(const std::vector<std::string>& first, const std::vector<std::string>& second) const {
    fonts.PinFolder(fonts.Rename("a.ttf", first) + fonts.Rename("b.ttf", second));
  }

  // The CGI environment of a request, with the pinned fonts and the root
  // collation.
  std::map<std::string, std::string> Env(const std::string& method,
                                         const std::string& script_name = "/cgi-bin/build.exe") const {
    return {{"REQUEST_METHOD", method},
            {"SCRIPT_NAME", script_name},
            {"FONTCONFIG_FILE", fonts.ConfigPath()},
            {"LC_ALL", "C"}};
  }

  testsupport::CgiResult Get(const std::string& query,
                             const std::string& script_name = "/cgi-bin/build.exe") const {
    auto env = Env("GET", script_name);
    env["QUERY_STRING"] = query;
    return site.Run(env);
  }
};

}  // namespace tagbuilder_test
