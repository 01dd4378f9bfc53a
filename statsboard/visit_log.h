// The visit log's line views.
//
// A log line is a 14-digit time stamp (yyyymmddhhmmss), one separator
// character, the page reference up to the first ";", and the visitor
// address, possibly followed by a final ";". Nothing is validated: every
// view takes its characters by position or by the first ";", so a malformed
// line gives odd fields and never an error.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace statsboard {

// count characters from position first (counted from 1); fewer, or none,
// when the line ends earlier.
std::string_view Characters(std::string_view line, size_t first, size_t count);

// Whether eight bytes, read as one number, are all digits. All eight are
// tested at once: each byte has the high half 3, and keeps it when 6 is
// added (its low half is at most 9); no carry crosses a byte. Time stamps
// are tested for every line of a log.
inline bool EightDigits(uint64_t bytes) {
  constexpr uint64_t kHighHalves = 0xF0F0F0F0F0F0F0F0ull, kThrees = 0x3030303030303030ull;
  return (bytes & kHighHalves) == kThrees && ((bytes + 0x0606060606060606ull) & kHighHalves) == kThrees;
}

// Whether the eight bytes from pos on, which the line must hold, are all
// digits.
inline bool EightDigitsAt(std::string_view line, size_t pos) {
  uint64_t bytes;
  std::memcpy(&bytes, line.data() + pos, 8);
  return EightDigits(bytes);
}

// Characters 1-8: the day as yyyymmdd.
std::string_view DayKey(std::string_view line);

// Characters 9-10 as a whole number, when they are one.
std::optional<int> Hour(std::string_view line);

// The line without its first 15 characters.
std::string_view Remainder(std::string_view line);

// The remainder's text before its first ";"; nothing when it holds none.
std::optional<std::string_view> PageReference(std::string_view line);

// The remainder after its first ";", or all of it without one; one final
// ";" dropped.
std::string_view VisitorAddress(std::string_view line);

// Characters 16 up to, not including, the last character: page reference,
// ";" and visitor address of a line that ends with the final ";".
std::string_view DayEntry(std::string_view line);

}  // namespace statsboard
