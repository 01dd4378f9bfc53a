// The viewer's passes over the visit log.
//
// A log may hold millions of lines and every view reads all of them, so the
// loop over the lines of a block is compiled into each caller, and a view
// that wants only the lines holding a text searches the whole block for it
// and cuts out just the lines where it occurs.
#pragma once

#include <string_view>

#include "platform/byte_search.h"
#include "platform/text_file.h"

namespace statsboard {

// Calls on_line for each line of the log, in file order.
template <class OnLine>
void ForEachLogLine(platform::LineStream& log, OnLine&& on_line) {
  platform::ForEachLineBlock(log, [&on_line](std::string_view block) {
    platform::LineCursor lines(block);
    for (std::string_view line; lines.Next(line);) on_line(line);
  });
}

// Calls on_line for each line of the log from begin (a line start), in
// file order, except those whose first eight bytes skip passes over
// (platform::ForEachLineExcept).
template <class Skip, class OnLine>
void ForEachLogLineExcept(platform::LineStream& log, long long begin, Skip&& skip, OnLine&& on_line) {
  platform::ForEachLineBlock(log, begin, log.size, [&](std::string_view block) {
    platform::ForEachLineExcept(block, skip, on_line);
  });
}

// Calls on_line for each line of the log that holds text, in file order.
// An empty text, or one with a line end, is held by no line.
template <class OnLine>
void ForEachLogLineHolding(platform::LineStream& log, std::string_view text, OnLine&& on_line) {
  if (text.empty() || text.find_first_of("\r\n") != std::string_view::npos) return;
  platform::ForEachLineBlock(log, [&](std::string_view block) {
    size_t pos = 0;  // the start of the first line not yet passed
    for (size_t found; (found = platform::FindText(block, text, pos)) != std::string_view::npos;) {
      size_t start = found;
      while (start > pos && block[start - 1] != '\r' && block[start - 1] != '\n') --start;
      const size_t end = platform::FindLineEnd(block, found + text.size());
      on_line(block.substr(start, end - start));
      if (end == block.size()) return;
      pos = end + 1;
      if (block[end] == '\r' && pos < block.size() && block[pos] == '\n') ++pos;
    }
  });
}

}  // namespace statsboard
