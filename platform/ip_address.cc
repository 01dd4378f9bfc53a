/*
 * Parses text with inet_pton, IPv4 first, turns an IPv4-mapped IPv6 address into IPv4, and formats
 * with inet_ntop.
 */
#include "platform/ip_address.h"

#include <arpa/inet.h>
#include <cstring>

namespace platform {

std::optional<IpAddress> ParseIpAddress(std::string_view text) {
  // Text of INET6_ADDRSTRLEN characters or more is rejected. The copy supplies the terminating
  // zero that inet_pton needs.
  if (text.empty() || text.size() >= INET6_ADDRSTRLEN) return std::nullopt;
  const std::string terminated(text);
  IpAddress address;
  if (::inet_pton(AF_INET, terminated.c_str(), address.bytes.data()) == 1) return address;
  if (::inet_pton(AF_INET6, terminated.c_str(), address.bytes.data()) != 1) return std::nullopt;
  static constexpr uint8_t kMappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  if (std::memcmp(address.bytes.data(), kMappedPrefix, sizeof kMappedPrefix) == 0) {
    // The last four bytes hold the IPv4 address. Moving them to the front and zeroing the rest
    // leaves v4 true.
    std::memmove(address.bytes.data(), address.bytes.data() + 12, 4);
    std::memset(address.bytes.data() + 4, 0, 12);
    return address;
  }
  address.v4 = false;
  return address;
}

std::string FormatIpAddress(const IpAddress& address) {
  char text[INET6_ADDRSTRLEN] = {};
  ::inet_ntop(address.v4 ? AF_INET : AF_INET6, address.bytes.data(), text, sizeof text);
  return text;
}

}  // namespace platform
