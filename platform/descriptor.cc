#include "platform/descriptor.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <unistd.h>
#include <utility>

namespace platform {

Descriptor::Descriptor(Descriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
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
  return ::close(std::exchange(file.fd, -1)) == 0;
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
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

}  // namespace platform
