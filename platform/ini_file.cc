/*
 * Looks up one key of one INI section by scanning the text line by line. ReadIniString first reads
 * the whole file through ReadIniText.
 */
#include "platform/ini_file.h"

#include <fstream>
#include <sstream>

#include "platform/text.h"

namespace platform {

namespace {

std::string_view StripBlanks(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

std::string FindIniString(std::string_view text, std::string_view section,
                          std::string_view key, const std::string& default_value,
                          size_t max_length) {
  enum { kBefore, kInside, kAfter } state = kBefore;
  size_t pos = 0;
  // The state moves to inside at the first header that matches and to after at the next header of
  // any name. A later section of the same name is therefore never read.
  while (pos < text.size() && state != kAfter) {
    // Lines end at \r or \n, so a \r\n pair leaves an empty line between, which is skipped.
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = StripBlanks(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      // The name runs to ']', or to the end of the line when there is none.
      std::string_view name = StripBlanks(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
      if (state == kInside) state = kAfter;
      else if (EqualsIgnoringAsciiCase(name, section)) state = kInside;
      continue;
    }
    if (state != kInside) continue;
    // Only the first '=' splits, so "key=a=b" gives "a=b". An empty value returns "", not the
    // default.
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    if (!EqualsIgnoringAsciiCase(StripBlanks(line.substr(0, eq)), key)) continue;
    std::string_view value = StripBlanks(line.substr(eq + 1));
    return std::string(value.substr(0, max_length));
  }
  return default_value;
}

std::string ReadIniText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  return text.str();
}

std::string ReadIniString(const std::string& path, std::string_view section,
                          std::string_view key, const std::string& default_value,
                          size_t max_length) {
  return FindIniString(ReadIniText(path), section, key, default_value, max_length);
}

}  // namespace platform
