/*
 * Implements Descriptor, which closes its fd when destroyed or assigned over and leaves a
 * moved-from object holding -1. It also gives read, write, pread and pwrite loops that retry on
 * EINTR and go on after short transfers. ReadAll is built on ReadPieces. StatOf turns fstat into a
 * FileStat, and MarkWritten moves the modified time back before reporting it.
 */
#include "platform/descriptor.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

Descriptor::Descriptor(Descriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  // Without the self-move guard, the fd would be closed and then kept.
  if (this != &other) {
    if (fd >= 0) ::close(fd);
    fd = std::exchange(other.fd, -1);
  }
  return *this;
}

Descriptor::~Descriptor() {
  if (fd >= 0) ::close(fd);
}

bool Close(Descriptor& file) {
  if (file.fd < 0) return true;
  // The fd is set to -1 before close reports, so the destructor never closes it a second time.
  return ::close(std::exchange(file.fd, -1)) == 0;
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A zero-byte write of non-empty text would loop forever, so it is reported as EIO.
      if (n == 0) errno = EIO;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool ReadPieces(int fd, long long limit, const std::function<void(std::string_view)>& on_piece) {
  // Left uninitialised: zeroing it cost more than reading a small file.
  constexpr size_t kPiece = 256 * 1024;
  std::unique_ptr<char[]> buffer(new char[kPiece]);
  long long done = 0;
  for (;;) {
    size_t want = kPiece;
    if (limit >= 0) {
      if (done >= limit) return true;
      // With limit 300000 and 262144 bytes done, the next read asks for 37856 bytes.
      want = static_cast<size_t>(std::min<long long>(limit - done, static_cast<long long>(want)));
    }
    ssize_t n = ::read(fd, buffer.get(), want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    done += n;
    on_piece(std::string_view(buffer.get(), static_cast<size_t>(n)));
  }
}

bool ReadAll(int fd, std::string& text) {
  return ReadPieces(fd, -1, [&text](std::string_view piece) { text.append(piece); });
}

namespace {

// For example, 1 s and 500000000 ns give 1500000000.
int64_t Nanoseconds(const struct timespec& time) { return int64_t{time.tv_sec} * 1000000000 + time.tv_nsec; }

}  // namespace

std::optional<FileStat> StatOf(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return std::nullopt;
  return FileStat{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
                  static_cast<uint64_t>(info.st_size), Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
}

std::optional<FileStat> MarkWritten(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return std::nullopt;
  struct timespec times[2] = {{0, UTIME_OMIT}, info.st_mtim};
  // Steps one nanosecond back and borrows a second at zero: 10 s 0 ns becomes 9 s 999999999 ns.
  if (times[1].tv_nsec > 0) {
    --times[1].tv_nsec;
  } else {
    --times[1].tv_sec;
    times[1].tv_nsec = 999999999;
  }
  (void)::futimens(fd, times);  // the file system rounds down to its step
  return StatOf(fd);
}

bool ReadAt(int fd, uint64_t offset, size_t length, std::string& out) {
  out.resize(length);
  size_t done = 0;
  while (done < length) {
    ssize_t n = ::pread(fd, out.data() + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // End of file ends the loop, and out is cut to the bytes read, so a short file is not an
    // error.
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  out.resize(done);
  return true;
}

bool WriteAt(int fd, uint64_t offset, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
    // pwrite leaves the file position alone, so the offset must advance with each partial write.
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

}  // namespace platform
