// Reading a long log in two parts at once.
//
// A request that wants only a log's recent days passes its older lines by
// on their first eight bytes, and in a log kept in time order they are all
// at its head. On a machine with a second processor, the lines from the
// first recent one on are then read here while a second thread checks the
// head; should the head hold a line that is not passed by after all (a line
// out of order), the caller reads the whole log again in order, so that the
// result is always that of one pass from the start.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <future>
#include <string_view>
#include <system_error>

#include "platform/byte_search.h"
#include "platform/text_file.h"

namespace platform {

// Where a log worth reading in two parts (long enough, with a second
// processor to read on) holds its first line whose first eight bytes, as an
// ordered number (OrderedEightBytes), are key or above, when its lines are
// in that order: found by halving, with a small read at each step. In a log
// out of order it is some line start. 0 when the log is not worth it.
long long SplitBefore(const LineStream& file, uint64_t key);

// Whether every line that starts before end (a line start) is passed over
// as ForEachLineExcept passes lines over with skip (given a line's first
// eight bytes as memcpy reads them, for a short line its line end and what
// follows), whatever block it falls in: one that the walk hands out
// instead, at a block's end, must be eight bytes or longer and pass skip.
template <class Skip>
bool EveryLinePasses(const LineStream& file, long long end, Skip&& skip) {
  bool all = true;
  ForEachLineBlock(file, 0, end, [&](std::string_view block) {
    if (!all) return;
    ForEachLineExcept(block, skip, [&](std::string_view line) {
      uint64_t first = 0;
      if (line.size() >= 8) std::memcpy(&first, line.data(), 8);
      all = all && line.size() >= 8 && skip(first);
    });
  });
  return all;
}

// Runs rest here while a second thread checks that every line before split
// passes skip (EveryLinePasses); whether they all did. False, with rest not
// run, where no thread can be started (a server's limit on processes).
template <class Skip>
bool RunWhileHeadPasses(const LineStream& file, long long split, Skip skip, const std::function<void()>& rest) {
  std::future<bool> head;
  try {
    head = std::async(std::launch::async, [&file, split, skip] { return EveryLinePasses(file, split, skip); });
  } catch (const std::system_error&) {
    return false;
  }
  rest();
  return head.get();
}

}  // namespace platform
