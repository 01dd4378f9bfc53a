/*
 * Cuts a visit log line into fields by fixed position and by its first ";", returning views into
 * the caller's line, so no view may outlive that line's storage.
 */
#include "statsboard/visit_log.h"

#include "platform/byte_search.h"
#include "platform/text.h"

namespace statsboard {

namespace {
// Fourteen stamp digits and one separator character, so the remainder starts at index 15.
constexpr size_t kStampAndSeparator = 15;
}

std::string_view Characters(std::string_view line, size_t first, size_t count) {
  if (first > line.size()) return {};
  return line.substr(first - 1, count);
}

std::string_view DayKey(std::string_view line) { return Characters(line, 1, 8); }

std::optional<int> Hour(std::string_view line) {
  // Two digits, the usual hour, need no general conversion.
  if (line.size() >= 10) {
    // Unsigned subtraction wraps any byte below '0' to a large value, so one test against 9
    // rejects bytes on either side of the digits; "14" gives 14.
    const unsigned tens = static_cast<unsigned char>(line[8]) - '0';
    const unsigned ones = static_cast<unsigned char>(line[9]) - '0';
    if (tens <= 9 && ones <= 9) return static_cast<int>(tens * 10 + ones);
  }
  // Otherwise the general conversion decides: " 7" gives 7, "-1" gives -1, and "xx" gives nothing.
  auto hour = platform::StrToInt(Characters(line, 9, 2));
  if (!hour) return std::nullopt;
  return *hour;
}

std::string_view Remainder(std::string_view line) {
  return line.size() > kStampAndSeparator ? line.substr(kStampAndSeparator) : std::string_view();
}

std::optional<std::string_view> PageReference(std::string_view line) {
  std::string_view rest = Remainder(line);
  size_t semicolon = platform::FindByte(rest, ';');
  if (semicolon == std::string_view::npos) return std::nullopt;
  return rest.substr(0, semicolon);
}

std::string_view VisitorAddress(std::string_view line) {
  std::string_view address = Remainder(line);
  size_t semicolon = platform::FindByte(address, ';');
  if (semicolon != std::string_view::npos) address.remove_prefix(semicolon + 1);
  if (!address.empty() && address.back() == ';') address.remove_suffix(1);
  return address;
}

std::string_view DayEntry(std::string_view line) {
  // The last character is dropped whether or not it is ";", so a line without the final ";" loses
  // its address's last character.
  if (line.size() <= kStampAndSeparator + 1) return {};
  return line.substr(kStampAndSeparator, line.size() - kStampAndSeparator - 1);
}

}  // namespace statsboard
