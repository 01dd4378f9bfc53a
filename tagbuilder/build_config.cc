#include "tagbuilder/build_config.h"

#include "platform/ini_file.h"

namespace tagbuilder {

namespace {
// The builder's profile reader keeps at most this many characters.
constexpr size_t kIniValueLength = 1023;
}  // namespace

void ReadBuildConfig(BuildConfig& config) {
  const std::string& script_dir = config.script_dir;
  config.build_file_path = platform::ReadIniString(script_dir + "counter.ini", "MAIN", "buildfile",
                                                 script_dir + "counter/buildcounter.htm",
                                                 kIniValueLength);
}

}  // namespace tagbuilder
