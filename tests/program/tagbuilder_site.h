// A site for the builder: the program, a pinned font set and helpers to
// send it requests.
//
// The fonts are links to packaged font files in the site's own folder,
// listed by a fonts.conf with its own cache. Scan rules rename the
// families, so the face list is known: "Alpha", "alpha" and "Bravo" on one
// TrueType font, "zulu" and "Times New Roman" on another, and a CFF and a
// Type 1 font that the builder leaves out.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/cgi_site.h"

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

  BuilderSite() {
    namespace fs = std::filesystem;
    fs::create_directories(site.Path("fonts"));
    for (const auto& font : kFaceFonts) fs::create_symlink(font[0], site.Path("fonts/") + font[1]);
    NameFamilies("<string>Alpha</string><string>alpha</string><string>Bravo</string>",
                 "<string>zulu</string><string>Times New Roman</string>");
  }

  // Writes fonts.conf so that the first TrueType font gets the families
  // first and the second the families second (fontconfig's XML, one
  // <string> each).
  void NameFamilies(const std::string& first, const std::string& second) const {
    auto rename = [this](const char* file, const std::string& families) {
      return "<match target=\"scan\"><test name=\"file\"><string>" + site.Path("fonts/") + file +
             "</string></test><edit name=\"family\" mode=\"assign_replace\">" + families +
             "</edit></match>\n";
    };
    site.Put("fonts.conf",
             "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>" + site.Path("fonts") + "</dir>\n<cachedir>" +
                 site.Path("fontcache") + "</cachedir>\n" + rename("a.ttf", first) +
                 rename("b.ttf", second) + "</fontconfig>\n");
  }

  // The CGI environment of a request, with the pinned fonts and the root
  // collation.
  std::map<std::string, std::string> Env(const std::string& method,
                                         const std::string& script_name = "/cgi-bin/build.exe") const {
    return {{"REQUEST_METHOD", method},
            {"SCRIPT_NAME", script_name},
            {"FONTCONFIG_FILE", site.Path("fonts.conf")},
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
