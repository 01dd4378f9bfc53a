/*
 * Retries a non-blocking flock until it is granted, a real error occurs, or kLockWait has passed,
 * sleeping between tries.
 */
#include "platform/file_lock.h"

#include <cerrno>
#include <sys/file.h>
#include <thread>

namespace platform {

bool LockWithinWait(int fd, LockKind kind) {
  const int operation = (kind == LockKind::kShared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  while (::flock(fd, operation) != 0) {
    // A held lock and EINTR are retried; any other errno is left for the caller as it stands.
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= deadline) {
      // The last failure may have set EINTR; setting EWOULDBLOCK here lets the caller tell a
      // timeout apart from other errors.
      errno = EWOULDBLOCK;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace platform
