/*
 * Checks whether a descriptor is open, and appends up to a given number of bytes from it to a
 * body, reading one chunk of at most kChunk bytes at a time.
 */
#include "platform/standard_input.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {
constexpr size_t kChunk = 4096;
}

bool InputOpen(int fd) { return ::fcntl(fd, F_GETFD) >= 0; }

bool ReadInput(int fd, size_t length, std::string* body) {
  const size_t wanted = body->size() + length;
  char chunk[kChunk];
  while (body->size() < wanted) {
    ssize_t got = ::read(fd, chunk, std::min(kChunk, wanted - body->size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    // An input that ends before length bytes is not an error: the body is simply shorter.
    if (got == 0) break;
    body->append(chunk, static_cast<size_t>(got));
  }
  return true;
}

}  // namespace platform
