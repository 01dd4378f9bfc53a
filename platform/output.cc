#include "platform/output.h"

#include <cerrno>
#include <unistd.h>

namespace platform {

namespace {
constexpr size_t kFlushAt = 64 * 1024;
}

void Write(Output& out, std::string_view text) {
  out.buffer.append(text);
  FlushIfFull(out);
}

void WriteLine(Output& out, std::string_view text) {
  out.buffer.append(text);
  out.buffer.append("\r\n");
  FlushIfFull(out);
}

void FlushIfFull(Output& out) {
  if (out.fd >= 0 && out.buffer.size() >= kFlushAt) Flush(out);
}

void Flush(Output& out) {
  if (out.fd < 0) return;
  size_t done = 0;
  while (done < out.buffer.size()) {
    ssize_t n = ::write(out.fd, out.buffer.data() + done, out.buffer.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the reader went away: nothing more can be delivered
    done += static_cast<size_t>(n);
  }
  out.buffer.clear();
}

}  // namespace platform
