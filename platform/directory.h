// The program's own directory and the current directory.
#pragma once

#include <string>

namespace platform {

// The directory of the running executable (/proc/self/exe), without its
// last "/" unless it is the root "/".
std::string ExecutableDirectory();
// Cuts a file path after its last "/", keeping "/" for the root.
std::string DirectoryOf(const std::string& file_path);
bool ChangeDirectory(const std::string& path);
std::string CurrentDirectory();

}  // namespace platform
