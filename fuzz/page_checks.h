// What the viewer's fuzz targets share: a check that a page holds only the
// program's own markup, and a scratch file to hand the program as a data
// file.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzzing {

inline bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// Every "<" of the page opens one of the elements in own, and the text of
// each href value cannot end the attribute.
inline bool OnlyOwnMarkup(std::string_view page, std::initializer_list<std::string_view> own) {
  for (size_t at = page.find('<'); at != std::string_view::npos; at = page.find('<', at + 1)) {
    std::string_view rest = page.substr(at);
    bool known = false;
    for (std::string_view tag : own) known = known || StartsWith(rest, tag);
    if (!known) return false;
    if (StartsWith(rest, "<a href=")) {
      std::string_view value = rest.substr(8, rest.find('>') - 8);
      for (unsigned char c : value)
        if (c <= ' ' || c == '"' || c == '\'' || c == '`' || c == '<' || c == 0x7F) return false;
    }
  }
  return true;
}

// A file in /tmp, removed at exit, that each input overwrites.
struct ScratchFile {
  std::string path;
  explicit ScratchFile(const char* prefix) {
    std::string name = std::string("/tmp/") + prefix + "_XXXXXX";
    int fd = ::mkstemp(name.data());
    if (fd < 0) std::abort();
    ::close(fd);
    path = name;
  }
  ~ScratchFile() { ::unlink(path.c_str()); }
  void Write(std::string_view text) const {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size()) std::abort();
    std::fclose(file);
  }
};

}  // namespace fuzzing
