// Visitor addresses in the counter's rules and in its log: networks that
// never count, and the forms the log may keep instead of the full address:
// shortened to its network, or a keyed hash that stands for the visitor
// without naming the address.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "counter/keyed_hash.h"
#include "platform/ip_address.h"

namespace counter {

struct Network {
  platform::IpAddress base;
  size_t prefix_bits = 0;  // the leading bits that must match
};

// Addresses and networks separated by blanks or commas: "192.0.2.7",
// "198.51.100.0/24", "2001:db8::1", "2001:db8::/32". An address alone is a
// network of that one address. Entries that do not read as such are left out.
std::vector<Network> ParseNetworks(std::string_view text);

bool InAnyNetwork(const platform::IpAddress& address, const std::vector<Network>& networks);

// The address with its host part cleared: IPv4 to its /24, IPv6 to its /48.
std::string ShortenedAddress(const platform::IpAddress& address);

enum class AddressForm { kFull, kShortened, kHashed };

// The visitor address (REMOTE_ADDR) as the log keeps it. Full: as given.
// Shortened: ShortenedAddress, or empty for text that is no address.
// Hashed: 16 hexadecimal digits of the keyed hash of the address in its
// usual text form (the text as given when it is no address); empty stays
// empty.
std::string StoredAddress(std::string_view remote_addr, AddressForm form, const HashKey& key);

}  // namespace counter
