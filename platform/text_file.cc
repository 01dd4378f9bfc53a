/*
 * Opens data files read-only under a shared flock, turning open, lock and read errors into Failure
 * exceptions, and reads them as lines. LoadLines reads and splits the whole text while holding the
 * lock. OpenLineStream records the size under the lock and then lets the lock go, so that
 * ForEachLineBlock and ForEachLine later read only up to that size. The line and block walks
 * themselves come from log_reader.
 */
#include "platform/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/failure.h"
#include "platform/file_lock.h"
#include "platform/log_reader.h"

namespace platform {

namespace {

[[noreturn]] void OpenFailure(const std::string& path, const std::string& why) {
  throw Failure("EFOpenError", "Cannot open file \"" + path + "\". " + why);
}

// Opens path read-only and takes a shared lock, waiting up to kLockWait.
void OpenLocked(const std::string& path, Descriptor& file) {
  file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file.fd < 0) OpenFailure(path, std::strerror(errno));
  if (!LockWithinWait(file.fd, LockKind::kShared))
    OpenFailure(path, errno == EWOULDBLOCK ? "The file is locked by another process."
                                           : std::strerror(errno));
}

[[noreturn]] void ReadFailure(const std::string& path) {
  throw Failure("EReadError", "Read error on \"" + path + "\". " + std::strerror(errno));
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> SplitLines(std::string_view text, bool nul_ends_text) {
  // With no NUL, find gives npos and substr keeps the whole text.
  if (nul_ends_text) text = text.substr(0, text.find('\0'));
  std::vector<std::string> lines;
  ForEachLineOf(text, [&lines](std::string_view line, size_t) {
    lines.emplace_back(line);
    // Returning true keeps the walk going to the last line.
    return true;
  });
  return lines;
}

std::vector<std::string> LoadLines(const std::string& path, bool nul_ends_text) {
  Descriptor file;
  OpenLocked(path, file);
  std::string text;
  if (!ReadAll(file.fd, text)) ReadFailure(path);
  return SplitLines(text, nul_ends_text);
}

LineStream OpenLineStream(const std::string& path) {
  Descriptor file;
  OpenLocked(path, file);
  struct stat st;
  if (::fstat(file.fd, &st) != 0) OpenFailure(path, std::strerror(errno));
  ::flock(file.fd, LOCK_UN);
  LineStream stream;
  stream.file = std::move(file);
  stream.size = st.st_size;
  stream.path = path;
  return stream;
}

void ForEachLineBlock(LineStream& file, const std::function<void(std::string_view)>& on_block) {
  ForEachLineBlock(file, 0, file.size, on_block);
}

void ForEachLineBlock(const LineStream& file, long long begin, long long end,
                      const std::function<void(std::string_view)>& on_block) {
  ReadLineBlocks(file, begin, end, [&on_block](std::string_view block, long long) {
    on_block(block);
    return true;
  });
}

void ForEachLine(LineStream& file, const std::function<void(std::string_view)>& on_line) {
  ForEachLogLine(file, 0, [&on_line](std::string_view line, long long) {
    on_line(line);
    return true;
  });
}

void ForEachLine(const std::string& path, const std::function<void(std::string_view)>& on_line) {
  LineStream file = OpenLineStream(path);
  ForEachLine(file, on_line);
}

}  // namespace platform
