// Visitor addresses as the web server gives them (REMOTE_ADDR): IPv4 in
// dotted form, IPv6 in any of its text forms. An IPv6 address that carries
// an IPv4 one (::ffff:192.0.2.7, what a dual-stack socket reports) is taken
// as that IPv4 address.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct IpAddress {
  bool v4 = true;
  std::array<uint8_t, 16> bytes{};  // an IPv4 address uses the first 4
  size_t Size() const { return v4 ? 4 : 16; }
};

std::optional<IpAddress> ParseIpAddress(std::string_view text);

// The usual text form: dotted IPv4, or IPv6 in its shortest form.
std::string FormatIpAddress(const IpAddress& address);

}  // namespace platform
