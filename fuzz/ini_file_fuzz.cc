// The INI reader over arbitrary file text.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ini_file.h"

// Reads four keys of section MAIN with a default and a 1023-character limit. A longer value traps.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const char* key : {"logfile", "pagefile", "statfile", "buildfile"}) {
    std::string value = platform::FindIniString(text, "MAIN", key, "default", 1023);
    if (value.size() > 1023) __builtin_trap();
  }
  return 0;
}
