#include "platform/output.h"

#include <cerrno>
#include <unistd.h>

namespace platform {

namespace {

// Writes all of text to fd; stops early only when the reader went away,
// since nothing more can be delivered then. Returns the bytes written.
size_t WriteAll(int fd, std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

}  // namespace

void Write(Output& out, std::string_view text) {
  if (out.fd >= 0 && text.size() >= kFlushAt) {
    Flush(out);
    out.handed_over += WriteAll(out.fd, text);
    return;
  }
  out.buffer.append(text);
  FlushIfFull(out);
}

void WriteLine(Output& out, std::string_view text) {
  Write(out, text);
  out.buffer.append("\r\n");
  FlushIfFull(out);
}

void Flush(Output& out) {
  if (out.fd < 0) return;
  out.handed_over += WriteAll(out.fd, out.buffer);
  out.buffer.clear();
}

bool AnythingWritten(const Output& out) { return out.handed_over > 0 || !out.buffer.empty(); }

void WriteError(std::string_view text) { WriteAll(STDERR_FILENO, text); }

}  // namespace platform
