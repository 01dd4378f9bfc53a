#include "counter/config.h"

#include "platform/ini_file.h"

namespace counter {

namespace {
// As many characters of a value as the viewer keeps, so that both read the
// same paths.
constexpr size_t kIniValueLength = 2047;
}  // namespace

CounterFiles ReadCounterConfig(const std::string& dir) {
  const std::string ini = platform::ReadIniText(dir + "/counter.ini");
  auto path = [&](const char* key, const char* default_name) {
    std::string value = platform::FindIniString(ini, "MAIN", key, default_name, kIniValueLength);
    return value.empty() || value[0] == '/' ? value : dir + "/" + value;
  };
  return {path("statfile", "counter.txt"), path("logfile", "counter.log")};
}

}  // namespace counter
