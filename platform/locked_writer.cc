#include "platform/locked_writer.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_lock.h"

namespace platform {

namespace {

constexpr mode_t kFileMode = 0644;
// No link is followed, and a FIFO or device cannot hold the open up.
constexpr int kOpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens path as a regular file only; -1 for anything else.
Descriptor OpenRegular(const std::string& path, int flags, mode_t mode = kFileMode) {
  Descriptor file(::open(path.c_str(), flags | kOpenFlags, mode));
  struct stat info;
  if (file.fd >= 0 && (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode))) {
    Close(file);
    errno = EINVAL;
  }
  return file;
}

// A temporary file beside path is named ".", path's own name, kTempMark
// and mkstemp's six letters or digits: a name of the program's own, which
// no owner gives a file (a backup "counter.txt.backup" or
// "counter.txt.202612" is never one).
constexpr std::string_view kTempMark = ".hc-tmp-";

std::string TemporaryFor(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, base) + "." + path.substr(base) + std::string(kTempMark) + "XXXXXX";
}

bool IsTemporaryOf(std::string_view name, std::string_view base) {
  const size_t stem = 1 + base.size() + kTempMark.size();
  if (name.size() != stem + 6 || name[0] != '.' || name.substr(1, base.size()) != base ||
      name.substr(1 + base.size(), kTempMark.size()) != kTempMark)
    return false;
  for (char c : name.substr(stem))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// Only the holder of the lock on the file that path names writes a
// temporary file beside it, so any other one there was left by a writer
// that died before its rename.
void RemoveLeftovers(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir.get()))
    if (IsTemporaryOf(entry->d_name, base)) ::unlinkat(::dirfd(dir.get()), entry->d_name, 0);
}

}  // namespace

std::optional<LockedFile> LockForReplace(const std::string& path, unsigned mode) {
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  while (std::chrono::steady_clock::now() < deadline) {
    Descriptor file = OpenRegular(path, O_RDWR | O_CREAT, mode);
    if (file.fd < 0) return std::nullopt;
    struct stat locked, named;
    if (!LockWithinWait(file.fd, LockKind::kExclusive)) return std::nullopt;
    if (::fstat(file.fd, &locked) == 0 && ::lstat(path.c_str(), &named) == 0 && SameFile(locked, named))
      return LockedFile{std::move(file), path, mode};
    // Replaced while we waited: lock the new one.
  }
  errno = EWOULDBLOCK;
  return std::nullopt;
}

bool ReadLocked(const LockedFile& locked, std::string& text) { return ReadAll(locked.file.fd, text); }

bool ReplaceLocked(const LockedFile& locked, std::string_view text,
                   const std::function<bool(const FileStat& replacement)>& before_rename) {
  RemoveLeftovers(locked.path);
  std::string temp = TemporaryFor(locked.path);
  Descriptor out(::mkostemp(temp.data(), O_CLOEXEC));
  if (out.fd < 0) return false;
  std::optional<FileStat> replacement;
  bool ok = ::fchmod(out.fd, locked.mode) == 0 && WriteAll(out.fd, text) && ::fsync(out.fd) == 0 &&
            (replacement = MarkWritten(out.fd)) && Close(out) && before_rename(*replacement) &&
            ::rename(temp.c_str(), locked.path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

bool AppendLocked(const std::string& path, std::string_view text) {
  Descriptor log = LockForAppend(path);
  return log.fd >= 0 && AppendHeld(log, text);
}

Descriptor LockForAppend(const std::string& path, bool create) {
  Descriptor log = OpenRegular(path, O_RDWR | O_APPEND | (create ? O_CREAT : 0));
  if (log.fd >= 0 && !LockWithinWait(log.fd, LockKind::kExclusive)) Close(log);
  return log;
}

bool AppendHeld(const Descriptor& file, std::string_view text) {
  struct stat before;
  if (::fstat(file.fd, &before) != 0) return false;
  if (WriteAll(file.fd, text)) return true;
  // A piece cut short (a full disk) is taken back, so no reader sees it.
  (void)::ftruncate(file.fd, before.st_size);
  return false;
}

Descriptor OpenInPlace(const std::string& path) { return OpenRegular(path, O_RDWR); }

}  // namespace platform
