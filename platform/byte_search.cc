/*
 * Finds a substring by testing sixteen start positions at once on their first, second and last
 * bytes with SSE2, then confirming each candidate with memcmp. One-byte needles go to FindByte.
 * Text too short for a full block, or a build without SSE2, falls back to std::string_view::find.
 */
#include "platform/byte_search.h"

#include <algorithm>

namespace platform {

size_t FindText(std::string_view text, std::string_view wanted, size_t pos) {
  constexpr size_t npos = std::string_view::npos;
  const size_t n = wanted.size();
  // An empty needle gives npos here, where std::string_view::find would give pos.
  if (n == 0 || pos > text.size() || n > text.size() - pos) return npos;
  if (n == 1) return FindByte(text, wanted[0], pos);
#ifdef __SSE2__
  // A full 16-byte load at the needle's last byte must fit: with n = 4, at least 19 bytes must
  // follow pos.
  if (text.size() - pos >= n - 1 + 16) {
    const __m128i first = _mm_set1_epi8(wanted[0]);
    const __m128i second = _mm_set1_epi8(wanted[1]);
    const __m128i last = _mm_set1_epi8(wanted[n - 1]);
    // This is the last start whose load at p + n - 1 ends exactly at the text's end: a 40-byte
    // text and n = 4 give 40 - 3 - 16 = 21.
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
      // Clearing the lowest set bit each step tries candidates in order, so the first confirmed
      // one is the earliest match.
      for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(match)); mask != 0;
           mask &= mask - 1) {
        const size_t found = at + static_cast<size_t>(__builtin_ctz(mask));
        if (std::memcmp(text.data() + found, wanted.data(), n) == 0) return found;
      }
      // The clamped block has been searched, so no later start remains.
      if (at == last_block) return npos;
    }
  }
#endif
  return text.find(wanted, pos);
}

}  // namespace platform
