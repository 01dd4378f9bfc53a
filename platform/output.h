// The page sink. Every page line ends in CR LF. Output is buffered and
// written to a file descriptor in large pieces; with no descriptor (fd < 0)
// everything stays in `buffer`, which is how tests capture a page.
#pragma once

#include <string>
#include <string_view>

namespace platform {

struct Output {
  int fd = -1;
  std::string buffer;
};

// Appends text as it is.
void Write(Output& out, std::string_view text);
// Appends text followed by CR LF.
void WriteLine(Output& out, std::string_view text);
// For a caller that appends to `buffer` itself: hands it to the
// descriptor once it holds a large piece, as Write does.
void FlushIfFull(Output& out);
// Hands everything buffered to the descriptor. A capture sink keeps it.
void Flush(Output& out);

}  // namespace platform
