/*
 * Fills a string of count bytes from getrandom, looping over short reads and retrying on EINTR;
 * any other error or a zero return gives nothing.
 */
#include "platform/random.h"

#include <cerrno>
#include <sys/random.h>

namespace platform {

std::optional<std::string> RandomBytes(size_t count) {
  std::string bytes(count, '\0');
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::getrandom(bytes.data() + done, count - done, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    done += static_cast<size_t>(n);
  }
  return bytes;
}

}  // namespace platform
