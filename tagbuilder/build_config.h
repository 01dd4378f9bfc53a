// The builder's key of counter.ini: "buildfile" in section MAIN, the path
// of the form template. Without it the template is counter/buildcounter.htm
// below the program directory; a present empty value gives an empty path.
#pragma once

#include "tagbuilder/builder.h"

namespace tagbuilder {

// Sets build_file_path from script_dir + "counter.ini". The value is used
// unchanged: a relative path is taken from the program directory, which is
// the current directory.
void ReadBuildConfig(BuildConfig& config);

}  // namespace tagbuilder
