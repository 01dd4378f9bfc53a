#include "platform/log_split.h"

#include <string>
#include <thread>

#include "platform/log_reader.h"

namespace platform {

namespace {

// Below this a log is read in one part: the thread would cost more than
// the head it reads.
constexpr long long kWorthSplitting = 16 * 1024 * 1024;
// The halving stops when the part left is this short.
constexpr long long kNearEnough = 64 * 1024;
constexpr size_t kProbe = 4096;

// The start of the first line that starts after offset at, within kProbe
// bytes, and its first eight bytes as an ordered number (0 for a line
// shorter than that); false when there is none there, or the read fails.
bool LineAfter(const LineStream& file, long long at, long long& start, uint64_t& key) {
  std::string bytes;
  if (!ReadAt(file.file.fd, static_cast<uint64_t>(at), kProbe, bytes)) return false;
  const size_t end = FindLineEnd(bytes, 0);
  size_t next = end + 1;
  if (next < bytes.size() && bytes[end] == '\r' && bytes[next] == '\n') ++next;
  if (next >= bytes.size()) return false;  // no line end, or the LF of a CR may follow
  start = at + static_cast<long long>(next);
  key = FindLineEnd(bytes, next) - next >= 8 ? OrderedEightBytes(bytes.data() + next) : 0;
  return true;
}

}  // namespace

long long SplitBefore(const LineStream& file, uint64_t key) {
  if (file.size < kWorthSplitting || std::thread::hardware_concurrency() < 2) return 0;
  // low is 0 or a line start whose line is below key; a line at or above
  // key starts at high, or none starts between low and high.
  long long low = 0, high = file.size;
  while (high - low > kNearEnough) {
    const long long middle = low + (high - low) / 2;
    long long start;
    uint64_t found;
    if (!LineAfter(file, middle, start, found) || start >= high || found >= key) {
      high = middle;
    } else {
      low = start;
    }
  }
  return low;
}

}  // namespace platform
