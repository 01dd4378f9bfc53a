/*
 * Looks up a variable in a null-terminated array of name=value entries. An exact name match wins;
 * otherwise the first entry whose name matches with ASCII case ignored is used.
 */
#include "platform/environment.h"

#include <cstring>

#include "platform/text.h"

extern char** environ;

namespace platform {

std::string LookUpVariable(const char* const* entries, std::string_view name) {
  if (name.empty()) return std::string();
  const char* loose = nullptr;
  // A null array ends the loop at once, and entries without '=' are skipped.
  for (const char* const* entry = entries; entry && *entry; ++entry) {
    const char* eq = std::strchr(*entry, '=');
    if (!eq) continue;
    std::string_view entry_name(*entry, static_cast<size_t>(eq - *entry));
    if (entry_name == name) return eq + 1;
    // Only the first loose match is kept, and a later exact match still overrides it.
    if (!loose && EqualsIgnoringAsciiCase(entry_name, name)) loose = eq + 1;
  }
  return loose ? loose : std::string();
}

std::string GetEnvironment(std::string_view name) { return LookUpVariable(environ, name); }

}  // namespace platform
