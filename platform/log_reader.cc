#include "platform/log_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "platform/byte_search.h"
#include "platform/failure.h"
#include "platform/file_range.h"

namespace platform {

namespace {

[[noreturn]] void ReadFailure(const std::string& path) {
  throw Failure("EReadError", "Read error on \"" + path + "\". " + std::strerror(errno));
}

// Where the whole lines of a block read from a file end: after its last
// line end, unless that is a CR in the block's last byte, whose LF may come
// with the next read. 0 when the block holds no whole line.
size_t WholeLinesEnd(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] != '\n' && text[end - 1] != '\r') --end;
  if (end == text.size() && end > 0 && text[end - 1] == '\r') {
    --end;
    while (end > 0 && text[end - 1] != '\n' && text[end - 1] != '\r') --end;
  }
  return end;
}

}  // namespace

void ReadLineBlocks(const LineStream& file, long long begin, long long end,
                    const std::function<bool(std::string_view, long long)>& on_block) {
  // Left uninitialised: zeroing it cost more than reading a small file. It
  // grows only for a line longer than itself.
  size_t capacity = 256 * 1024;
  std::unique_ptr<char[]> buffer(new char[capacity]);
  size_t held = 0;  // the start of a line carried over from the last read
  long long done = begin;
  for (;;) {
    if (held == capacity) {
      std::unique_ptr<char[]> larger(new char[capacity * 2]);
      std::memcpy(larger.get(), buffer.get(), held);
      buffer = std::move(larger);
      capacity *= 2;
    }
    const size_t want =
        static_cast<size_t>(std::min<long long>(static_cast<long long>(capacity - held), end - done));
    ssize_t n = want == 0 ? 0 : ::pread(file.file.fd, buffer.get() + held, want, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ReadFailure(file.path);
    const std::string_view text(buffer.get(), held + static_cast<size_t>(n));
    const long long offset = done - static_cast<long long>(held);
    if (n == 0) {
      if (!text.empty()) on_block(text, offset);
      return;
    }
    done += n;
    const size_t whole = WholeLinesEnd(text);
    if (whole > 0 && !on_block(text.substr(0, whole), offset)) return;
    held = text.size() - whole;
    std::memmove(buffer.get(), buffer.get() + whole, held);
  }
}

size_t FindLineEnd(std::string_view text, size_t pos) {
  return LineEnds(text, pos).Next();
}

size_t FindText(std::string_view text, std::string_view wanted, size_t pos) {
  constexpr size_t npos = std::string_view::npos;
  const size_t n = wanted.size();
  if (n == 0 || pos > text.size() || n > text.size() - pos) return npos;
  if (n == 1) return FindByte(text, wanted[0], pos);
#ifdef __SSE2__
  if (text.size() - pos >= n - 1 + 16) {
    const __m128i first = _mm_set1_epi8(wanted[0]);
    const __m128i second = _mm_set1_epi8(wanted[1]);
    const __m128i last = _mm_set1_epi8(wanted[n - 1]);
    const size_t last_block = text.size() - (n - 1) - 16;
    for (size_t at = pos;; at += 16) {
      at = std::min(at, last_block);  // the last block may overlap the one before
      const char* p = text.data() + at;
      __m128i firsts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      __m128i seconds = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
      __m128i lasts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 1));
      __m128i match = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(firsts, first),
                                                  _mm_cmpeq_epi8(seconds, second)),
                                    _mm_cmpeq_epi8(lasts, last));
      for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(match)); mask != 0;
           mask &= mask - 1) {
        const size_t found = at + static_cast<size_t>(__builtin_ctz(mask));
        if (std::memcmp(text.data() + found, wanted.data(), n) == 0) return found;
      }
      if (at == last_block) return npos;
    }
  }
#endif
  return text.find(wanted, pos);
}

namespace {

// The halving stops when the part left is this short.
constexpr long long kNearEnough = 64 * 1024;
constexpr size_t kProbe = 4096;

// The start of the first line that starts after offset at, within kProbe
// bytes, and its first eight bytes as an ordered number; false when there
// is none there, or when that line's first eight bytes are not eight
// digits within the read (a short line, a line of no date, or one cut by
// the read): the halving never moves past a line whose date it does not
// know.
bool LineAfter(const LineStream& file, long long at, long long& start, uint64_t& key) {
  const std::string bytes = ReadRange(file, at, kProbe);
  const size_t end = FindLineEnd(bytes, 0);
  size_t next = end + 1;
  if (next < bytes.size() && bytes[end] == '\r' && bytes[next] == '\n') ++next;
  if (next >= bytes.size()) return false;  // no line end, or the LF of a CR may follow
  if (bytes.size() - next < 8) return false;
  for (size_t i = next; i < next + 8; ++i)
    if (bytes[i] < '0' || bytes[i] > '9') return false;
  start = at + static_cast<long long>(next);
  key = OrderedEightBytes(bytes.data() + next);
  return true;
}

}  // namespace

long long StartOfKeysFrom(const LineStream& file, std::string_view key8) {
  const uint64_t key = OrderedEightBytes(key8.data());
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
