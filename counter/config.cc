#include "counter/config.h"

#include <fstream>
#include <sstream>

namespace counter {

namespace {

std::string_view StripBlanks(std::string_view text) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::string FindIniValue(std::string_view text, std::string_view section, std::string_view key,
                         const std::string& fallback) {
  bool inside = false, found_section = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = StripBlanks(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      if (found_section) return fallback;  // only the first such section counts
      size_t close = line.find(']');
      inside = close != std::string_view::npos && SameIgnoringCase(StripBlanks(line.substr(1, close - 1)), section);
      found_section = inside;
      continue;
    }
    if (!inside) continue;
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    if (SameIgnoringCase(StripBlanks(line.substr(0, equals)), key))
      return std::string(StripBlanks(line.substr(equals + 1)));
  }
  return fallback;
}

CounterFiles ReadCounterConfig(const std::string& dir) {
  std::ifstream file(dir + "/counter.ini", std::ios::binary);
  std::ostringstream text;
  if (file) text << file.rdbuf();
  auto path = [&](const char* key, const char* default_name) {
    std::string value = FindIniValue(text.str(), "MAIN", key, default_name);
    return value.empty() || value[0] == '/' ? value : dir + "/" + value;
  };
  return {path("statfile", "counter.txt"), path("logfile", "counter.log")};
}

}  // namespace counter
