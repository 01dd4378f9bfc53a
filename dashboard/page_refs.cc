#include "dashboard/page_refs.h"

#include "platform/text_file.h"

namespace dashboard {

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithIgnoringAsciiCase(std::string_view line, std::string_view ref) {
  if (line.size() < ref.size()) return false;
  for (size_t i = 0; i < ref.size(); ++i)
    if (AsciiLower(line[i]) != AsciiLower(ref[i])) return false;
  return true;
}

}  // namespace

std::vector<std::string> LoadPageRefs(const std::string& path) {
  if (!platform::FileExists(path)) return {};
  return platform::LoadLines(path);
}

std::string LookupPageAddress(const std::vector<std::string>& page_refs, std::string_view ref) {
  for (const std::string& line : page_refs) {
    if (!StartsWithIgnoringAsciiCase(line, ref)) continue;
    size_t equals = line.find('=');
    return equals == std::string::npos ? line : line.substr(equals + 1);
  }
  return {};
}

}  // namespace dashboard
