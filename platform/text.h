// Byte-text helpers with the run-time library's semantics: lower-casing and
// case-insensitive comparison touch only the ASCII letters, trimming removes
// the characters with codes 0 to 32, and number conversion is strict.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

char AsciiLower(char c);
std::string LowerCase(std::string_view text);
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
// Removes characters with codes 0 to 32 from both ends.
std::string Trim(std::string_view text);
// Optional leading blanks, optional sign, decimal digits to the end, within
// the signed 32-bit range. Anything else (hexadecimal text included) fails.
std::optional<int32_t> StrToInt(std::string_view text);

}  // namespace platform
