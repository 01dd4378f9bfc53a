/*
 * Reads the page-reference file into lines and finds a page's address by scanning for the first
 * line whose name matches the wanted reference.
 */
#include "dashboard/page_refs.h"

#include "platform/text_file.h"

namespace dashboard {

std::vector<std::string> LoadPageRefs(const std::string& path) {
  if (!platform::FileExists(path)) return {};
  return platform::LoadLines(path);
}

std::string LookupPageAddress(const std::vector<std::string>& page_refs, std::string_view ref) {
  for (const std::string& line : page_refs) {
    const size_t equals = line.find('=');
    // With no "=", find gives npos and substr(0, npos) takes the whole line as the name.
    if (std::string_view(line).substr(0, equals) != ref) continue;
    return equals == std::string::npos ? line : line.substr(equals + 1);
  }
  return {};
}

}  // namespace dashboard
