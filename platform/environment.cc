#include "platform/environment.h"

#include <cstdlib>
#include <cstring>

#include "platform/text.h"

extern char** environ;

namespace platform {

std::string GetEnvironment(std::string_view name) {
  if (name.empty()) return std::string();
  std::string exact(name);
  if (const char* value = std::getenv(exact.c_str())) return value;
  for (char** entry = environ; entry && *entry; ++entry) {
    const char* eq = std::strchr(*entry, '=');
    if (!eq) continue;
    std::string_view entry_name(*entry, static_cast<size_t>(eq - *entry));
    if (EqualsIgnoringAsciiCase(entry_name, name)) return eq + 1;
  }
  return std::string();
}

}  // namespace platform
