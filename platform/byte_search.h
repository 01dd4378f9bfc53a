// Byte searches over log lines: a line's date as one number, the line
// starts of a text 64 bytes at a time with a walk that passes lines over
// on their first eight bytes, and one separator byte.
//
// The line starts are found with SSE2 (which every x86-64 processor has;
// plain loops elsewhere) and give what a byte-by-byte search gives. The
// log's own reader is platform/log_reader.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace platform {

// Eight bytes as one number that orders as the bytes do, byte by byte, so
// that a line's yyyymmdd date is compared with a day in one step.
inline uint64_t OrderedEightBytes(const char* bytes) {
  uint64_t number;
  std::memcpy(&number, bytes, 8);
  return __builtin_bswap64(number);
}

// The starts of the lines of a text, 64 bytes at a time: the text's start
// and the byte after each line end, where CR LF is one line end. The
// text's end starts no line.
class LineStarts {
 public:
  explicit LineStarts(std::string_view text) : text_(text) {}

  // The line starts of the next block of (up to) 64 bytes as bits, the
  // lowest for its first byte at block; false after the last block.
  bool NextBlock(size_t& block, uint64_t& starts) {
    if (next_block_ >= text_.size()) return false;
    block = next_block_;
    starts = BlockMask(block);
    next_block_ += 64;
    return true;
  }

 private:
  // One bit for each of the (up to) 64 bytes from at that starts a line: the
  // one after an LF, or after a CR that no LF follows. The ends of the last
  // block carry over to this one's first byte.
  uint64_t BlockMask(size_t at) {
    const char* p = text_.data() + at;
    const size_t n = text_.size() - at < 64 ? text_.size() - at : 64;
    uint64_t cr = 0, lf = 0;
#ifdef __SSE2__
    if (n == 64) {
      const __m128i cr_bytes = _mm_set1_epi8('\r'), lf_bytes = _mm_set1_epi8('\n');
      for (int i = 0; i < 4; ++i) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        cr |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr_bytes)))}
              << (16 * i);
        lf |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf_bytes)))}
              << (16 * i);
      }
    } else
#endif
    {
      for (size_t i = 0; i < n; ++i) {
        cr |= uint64_t{p[i] == '\r'} << i;
        lf |= uint64_t{p[i] == '\n'} << i;
      }
    }
    const uint64_t starts = ((lf << 1) | lf_before_) | (((cr << 1) | cr_before_) & ~lf);
    lf_before_ = lf >> 63;
    cr_before_ = cr >> 63;
    return n == 64 ? starts : starts & ((uint64_t{1} << n) - 1);
  }

  std::string_view text_;
  size_t next_block_ = 0;
  uint64_t lf_before_ = 1;  // the text's start starts a line, as after an LF
  uint64_t cr_before_ = 0;
};

// Calls on_line for each line of text, in order, except those that skip
// passes over. skip is given a line's first eight bytes as one number (as
// memcpy reads them); for a line shorter than eight bytes they run on into
// its line end and beyond. A line that starts fewer than eight bytes before
// the text's end is never passed over. CR LF, CR or LF ends a line, and a last line without a line end
// still counts.
//
// Where skip passes over most lines, this costs a few steps a line: the
// line ends of the lines passed over are never looked at one by one.
template <class Skip, class OnLine>
void ForEachLineExcept(std::string_view text, Skip&& skip, OnLine&& on_line) {
  // The end of the line before a line start: its CR, LF, or the CR of CR LF.
  auto end_before = [text](size_t start) {
    return start >= 2 && text[start - 1] == '\n' && text[start - 2] == '\r' ? start - 2 : start - 1;
  };
  constexpr size_t kNone = std::string_view::npos;
  size_t held = kNone;  // the start of a line to hand out once the next one is found
  LineStarts starts(text);
  size_t block;
  for (uint64_t mask; starts.NextBlock(block, mask);) {
    for (; mask != 0; mask &= mask - 1) {
      const size_t start = block + static_cast<size_t>(__builtin_ctzll(mask));
      if (held != kNone) on_line(text.substr(held, end_before(start) - held));
      held = start;
      if (text.size() - start >= 8) {
        uint64_t first;
        std::memcpy(&first, text.data() + start, 8);
        if (skip(first)) held = kNone;
      }
    }
  }
  if (held == kNone) return;
  const bool ended = text.back() == '\r' || text.back() == '\n';
  const size_t end = ended ? end_before(text.size()) : text.size();
  on_line(text.substr(held, end - held));
}

// The first byte equal to wanted at or after pos, or npos: a field
// separator.
inline size_t FindByte(std::string_view text, char wanted, size_t pos = 0) {
  if (pos >= text.size()) return std::string_view::npos;
  const void* found = std::memchr(text.data() + pos, wanted, text.size() - pos);
  return found ? static_cast<size_t>(static_cast<const char*>(found) - text.data())
               : std::string_view::npos;
}

}  // namespace platform
