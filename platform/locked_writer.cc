#include "platform/locked_writer.h"

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_lock.h"

namespace platform {

namespace {

constexpr mode_t kFileMode = 0644;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::optional<LockedFile> LockForReplace(const std::string& path) {
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  while (std::chrono::steady_clock::now() < deadline) {
    Descriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kFileMode));
    if (file.fd < 0) return std::nullopt;
    struct stat locked, named;
    if (!LockWithinWait(file.fd, LockKind::kExclusive)) return std::nullopt;
    if (::fstat(file.fd, &locked) == 0 && ::stat(path.c_str(), &named) == 0 && SameFile(locked, named))
      return LockedFile{std::move(file), path};
    // Replaced while we waited: lock the new one.
  }
  return std::nullopt;
}

bool ReadLocked(const LockedFile& locked, std::string& text) { return ReadAll(locked.file.fd, text); }

bool ReplaceLocked(const LockedFile& locked, std::string_view text) {
  std::string temp = locked.path + ".XXXXXX";
  Descriptor out(::mkstemp(temp.data()));
  if (out.fd < 0) return false;
  bool ok = ::fchmod(out.fd, kFileMode) == 0 && WriteAll(out.fd, text) && ::fsync(out.fd) == 0 &&
            Close(out) && ::rename(temp.c_str(), locked.path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

bool AppendLocked(const std::string& path, std::string_view text) {
  Descriptor log(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kFileMode));
  return log.fd >= 0 && LockWithinWait(log.fd, LockKind::kExclusive) && WriteAll(log.fd, text);
}

}  // namespace platform
