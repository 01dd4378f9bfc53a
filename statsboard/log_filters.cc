#include "statsboard/log_filters.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "statsboard/visit_log.h"

namespace statsboard {

bool InDateRange(std::string_view line, std::string_view start, std::string_view end) {
  return line >= start && DayKey(line) <= end;
}

// Every log line is searched, so the search tests sixteen places at once
// where the SSE2 instructions are there: the places whose first and last
// characters match the address's, each then compared whole. A plain find
// stops at every digit, and digits fill a log line.
bool TracksVisitor(std::string_view line, std::string_view address) {
  const size_t n = address.size();
  if (n == 0 || n > line.size()) return false;
#ifdef __SSE2__
  if (line.size() >= n - 1 + 16) {
    const __m128i first = _mm_set1_epi8(address.front());
    const __m128i last = _mm_set1_epi8(address.back());
    const size_t last_block = line.size() - (n - 1) - 16;
    for (size_t at = 0;; at += 16) {
      at = std::min(at, last_block);  // the last block may overlap the one before
      __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + at));
      __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + at + n - 1));
      unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(
          _mm_and_si128(_mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(ends, last))));
      for (; mask != 0; mask &= mask - 1)
        if (line.compare(at + static_cast<size_t>(__builtin_ctz(mask)), n, address) == 0) return true;
      if (at == last_block) return false;
    }
  }
#endif
  return line.find(address) != std::string_view::npos;
}

std::string_view SelectDayEntry(std::string_view line, std::string_view selected_day) {
  if (line < selected_day || DayKey(line) > selected_day) return {};
  return DayEntry(line);
}

}  // namespace statsboard
