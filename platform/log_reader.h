// Reading the visit log: its lines in file order, each with the offset
// where it starts.
//
// A log holds millions of short lines and a view reads all of them, so the
// file is read in large blocks of whole lines and the walk over a block's
// lines is compiled into each caller. CR LF, CR and LF end a line, a last
// line without a line end still counts, and a block never ends between
// the CR and the LF of a CR LF, so a line end is the same wherever the
// blocks fall.
//
// The line ends of a whole 64-byte piece are found at once with SSE2
// (which every x86-64 processor has; a plain loop elsewhere) and then
// handed out one by one, and a text is searched sixteen places at a time;
// each beat the plain search (memchr per line end, memmem) by more than
// 20 % on the view that reads every line for it (the README's figures).
//
// Three ways to read:
// - every line from an offset, the caller able to stop (ForEachLogLine);
// - the lines from a day on: the lines of older days, and lines too short
//   to name a day, passed by on their first eight bytes (ForEachLineFromKey);
// - the lines that hold a text: the text is searched in the whole block
//   and only the lines where it occurs are cut out (ForEachLineHolding).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>

#include "platform/byte_search.h"
#include "platform/text_file.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace platform {

// Calls on_block(block, offset) with the file's text from begin to end
// (both line starts; end at most the size taken at the open) in large
// blocks of whole lines, offset being where the block starts in the file:
// a block ends with a line end, never between the CR and the LF of a
// CR LF, except the last, whose last line may have none. Stops when
// on_block returns false. The view is valid during the call only. Each
// block is read at its offset, so that two threads may read one file.
void ReadLineBlocks(const LineStream& file, long long begin, long long end,
                    const std::function<bool(std::string_view block, long long offset)>& on_block);

// The first CR or LF of text at or after pos, or text.size().
size_t FindLineEnd(std::string_view text, size_t pos);

// The first place at or after pos where wanted occurs in text, or npos; an
// empty text occurs nowhere.
//
// A plain find stops at every occurrence of the first byte, and in a log of
// digits that is nearly every byte. This one tests sixteen places at once:
// those whose first, second and last bytes match, each then compared whole.
size_t FindText(std::string_view text, std::string_view wanted, size_t pos = 0);

// The positions of the CR and LF bytes of text at or after a start, in
// rising order, 64 bytes at a time.
class LineEnds {
 public:
  LineEnds(std::string_view text, size_t start) : text_(text), next_block_(start) {}

  // The next CR or LF, or text.size() when there is none.
  size_t Next() {
    while (mask_ == 0) {
      if (next_block_ >= text_.size()) return text_.size();
      block_ = next_block_;
      mask_ = BlockMask(block_);
      next_block_ = block_ + 64;
    }
    const size_t at = block_ + static_cast<size_t>(__builtin_ctzll(mask_));
    mask_ &= mask_ - 1;
    return at;
  }

 private:
  // One bit for each of the (up to) 64 bytes from at that is CR or LF.
  uint64_t BlockMask(size_t at) const {
    const char* p = text_.data() + at;
#ifdef __SSE2__
    if (text_.size() - at >= 64) {
      const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
      uint64_t mask = 0;
      for (int i = 0; i < 4; ++i) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        uint64_t part = static_cast<uint32_t>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
        mask |= part << (16 * i);
      }
      return mask;
    }
#endif
    const size_t n = text_.size() - at < 64 ? text_.size() - at : 64;
    uint64_t mask = 0;
    for (size_t i = 0; i < n; ++i)
      if (p[i] == '\r' || p[i] == '\n') mask |= uint64_t{1} << i;
    return mask;
  }

  std::string_view text_;
  size_t next_block_;
  size_t block_ = 0;
  uint64_t mask_ = 0;
};

// Calls on_line(line, start) for each line of text, start being where the
// line starts in text; stops and gives false when on_line returns false.
template <class OnLine>
bool ForEachLineOf(std::string_view text, OnLine&& on_line) {
  LineEnds ends(text, 0);
  for (size_t pos = 0; pos < text.size();) {
    size_t end = ends.Next();
    while (end < pos) end = ends.Next();
    if (!on_line(text.substr(pos, end - pos), pos)) return false;
    pos = end + 1;
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++pos;
  }
  return true;
}

// Calls on_line(line, start) for each line of the log from begin (a line
// start), start being the line's offset in the file; stops when on_line
// returns false.
template <class OnLine>
void ForEachLogLine(const LineStream& log, long long begin, OnLine&& on_line) {
  ReadLineBlocks(log, begin, log.size, [&](std::string_view block, long long offset) {
    return ForEachLineOf(block, [&](std::string_view line, size_t start) {
      return on_line(line, offset + static_cast<long long>(start));
    });
  });
}

// Where a file whose dated lines are in the order of their first eight
// bytes (a log's "yyyymmdd" dates) holds its first line whose first eight
// bytes are key8 or above: found by
// halving, with a small read at each step, to within a few KiB before it.
// A line that does not begin with eight digits (a blank line, a note, a
// line longer than a read) tells no date, and the halving stops short of
// it rather than move past it. In a file out of that order it is some line
// start; 0 for a short file.
long long StartOfKeysFrom(const LineStream& file, std::string_view key8);

// Calls on_line(line, start) for each line of the log from begin (a line
// start) except those that order below a day: lines whose first eight
// bytes, a "yyyymmdd" key, order below key8 (eight bytes) byte by byte,
// and lines shorter than eight bytes. In a log in time order these are the
// visits of earlier days; any other line, wherever it stands, is handed
// on.
template <class OnLine>
void ForEachLineFromKey(const LineStream& log, long long begin, std::string_view key8, OnLine&& on_line) {
  ForEachLogLine(log, begin, [&](std::string_view line, long long start) {
    if (line.size() >= 8 && std::memcmp(line.data(), key8.data(), 8) >= 0) on_line(line, start);
    return true;
  });
}

// Calls on_line(line, start) for each line of the log that holds text, in
// file order. An empty text, or one with a line end, is held by no line.
template <class OnLine>
void ForEachLineHolding(const LineStream& log, std::string_view text, OnLine&& on_line) {
  if (text.empty() || text.find_first_of("\r\n") != std::string_view::npos) return;
  ReadLineBlocks(log, 0, log.size, [&](std::string_view block, long long offset) {
    size_t pos = 0;  // the start of the first line not yet passed
    for (size_t found; (found = FindText(block, text, pos)) != std::string_view::npos;) {
      size_t start = found;
      while (start > pos && block[start - 1] != '\r' && block[start - 1] != '\n') --start;
      const size_t end = FindLineEnd(block, found + text.size());
      on_line(block.substr(start, end - start), offset + static_cast<long long>(start));
      if (end == block.size()) break;
      pos = end + 1;
      if (block[end] == '\r' && pos < block.size() && block[pos] == '\n') ++pos;
    }
    return true;
  });
}

}  // namespace platform
