// The page sink. Every page line ends in CR LF. Output is buffered and
// written to a file descriptor in large pieces; with no descriptor (fd < 0)
// everything stays in `buffer`, which is how tests capture a page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

struct Output {
  int fd = -1;
  std::string buffer;
  size_t handed_over = 0;  // bytes already given to the descriptor
};

// Appends text as it is. A text of a large piece or more goes to the
// descriptor at once, behind what is buffered, without a copy in `buffer`.
void Write(Output& out, std::string_view text);
// Appends text followed by CR LF.
void WriteLine(Output& out, std::string_view text);
// Hands everything buffered to the descriptor. A capture sink keeps it.
void Flush(Output& out);
// The size at which the buffer is handed to the descriptor.
inline constexpr size_t kFlushAt = 64 * 1024;
// For a caller that appends to `buffer` itself: hands it to the
// descriptor once it holds a large piece, as Write does. (Inline: a log
// table calls it for every row.)
inline void FlushIfFull(Output& out) {
  if (out.fd >= 0 && out.buffer.size() >= kFlushAt) Flush(out);
}
// Whether anything has been written to out yet, buffered or handed over.
bool AnythingWritten(const Output& out);
// Writes text to standard error at once, unbuffered.
void WriteError(std::string_view text);

}  // namespace platform
