/*
 * Path helpers. DirectoryOf cuts a path at its last slash, ExecutableDirectory applies it to the
 * /proc/self/exe link, and the current directory is read or changed with getcwd and chdir.
 */
#include "platform/directory.h"

#include <cerrno>
#include <climits>
#include <unistd.h>
#include <vector>

namespace platform {

std::string DirectoryOf(const std::string& file_path) {
  size_t slash = file_path.rfind('/');
  if (slash == std::string::npos) return std::string();
  if (slash == 0) return "/";
  return file_path.substr(0, slash);
}

std::string ExecutableDirectory() {
  std::vector<char> buffer(PATH_MAX);
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return std::string();
    // readlink neither adds a NUL nor reports truncation. A result that fills the buffer may have
    // been cut, so the buffer doubles and the read is tried again.
    if (static_cast<size_t>(n) < buffer.size())
      return DirectoryOf(std::string(buffer.data(), static_cast<size_t>(n)));
    buffer.resize(buffer.size() * 2);
  }
}

bool ChangeDirectory(const std::string& path) { return ::chdir(path.c_str()) == 0; }

std::string CurrentDirectory() {
  std::vector<char> buffer(PATH_MAX);
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size())) return buffer.data();
    // Only ERANGE means the buffer was too small; any other error gives an empty string.
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace platform
