// Byte searches inside log lines: a line's date as one number, and one
// separator byte. The log's own reader is platform/log_reader.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>


namespace platform {

// Eight bytes as one number that orders as the bytes do, byte by byte, so
// that a line's yyyymmdd date is compared with a day in one step.
inline uint64_t OrderedEightBytes(const char* bytes) {
  uint64_t number;
  std::memcpy(&number, bytes, 8);
  return __builtin_bswap64(number);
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
