#include "platform/hash.h"

#include <cstring>

namespace platform {

namespace {

uint64_t Mix(uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

}  // namespace

// Eight bytes at a time, each word mixed in, the length folded in last so
// that "a" and "a\0" differ. The last bytes are read as they lie in a word
// (the first of them lowest), in one load where the text is long enough.
uint64_t HashBytes(std::string_view bytes) {
  const char* p = bytes.data();
  const size_t n = bytes.size();
  uint64_t hash = 0x9e3779b97f4a7c15ULL;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    hash = Mix(hash ^ word);
  }
  uint64_t tail = 0;
  if (i < n && n >= 8) {
    // The last eight bytes, shifted down to the ones not yet mixed in.
    std::memcpy(&tail, p + n - 8, 8);
    tail >>= 8 * (8 - (n - i));
  } else {
    for (size_t k = 0; i + k < n; ++k) tail |= uint64_t{static_cast<unsigned char>(p[i + k])} << (8 * k);
  }
  return Mix(hash ^ tail ^ (uint64_t{n} << 56));
}

}  // namespace platform
