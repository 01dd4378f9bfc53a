/*
 * Parses lists of networks, each written as an address or address/prefix, tests a client address
 * against them, and turns that address into the form kept on record. Masked underlies all of it:
 * it clears every bit past a prefix, so a network's base and a tested address can be compared byte
 * for byte. StoredAddress keeps the address whole, cut to its network part, or as a keyed hash.
 */
#include "counter/address.h"

#include <cstdio>

#include "platform/text.h"

namespace counter {

namespace {

// Keeps the first bits of the address and clears the rest.
platform::IpAddress Masked(platform::IpAddress address, size_t bits) {
  for (size_t i = 0; i < address.Size(); ++i) {
    // Bits kept from byte i, from 0 to 8; with 20 bits, byte 2 keeps 4, and 0xFF00 >> 4 leaves
    // 0xF0 in the low byte.
    size_t kept = bits > i * 8 ? std::min<size_t>(bits - i * 8, 8) : 0;
    address.bytes[i] &= static_cast<uint8_t>(0xFF00u >> kept);
  }
  return address;
}

std::optional<Network> ParseNetwork(std::string_view entry) {
  size_t slash = entry.find('/');
  std::optional<platform::IpAddress> base = platform::ParseIpAddress(entry.substr(0, slash));
  if (!base) return std::nullopt;
  // Without a prefix the entry names one host, and every bit of the address counts.
  size_t bits = base->Size() * 8;
  if (slash != std::string_view::npos) {
    std::string_view digits = entry.substr(slash + 1);
    std::optional<int32_t> prefix = platform::StrToInt(digits);
    // A leading sign or blank is refused here, as is a prefix longer than the address.
    if (digits.empty() || digits[0] < '0' || digits[0] > '9' || !prefix ||
        static_cast<size_t>(*prefix) > bits)
      return std::nullopt;
    bits = static_cast<size_t>(*prefix);
  }
  return Network{Masked(*base, bits), bits};
}

}  // namespace

std::vector<Network> ParseNetworks(std::string_view text) {
  std::vector<Network> networks;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t begin = text.find_first_not_of(" \t,", pos);
    if (begin == std::string_view::npos) break;
    size_t end = text.find_first_of(" \t,", begin);
    if (end == std::string_view::npos) end = text.size();
    // An entry that does not parse is skipped, not reported.
    if (std::optional<Network> network = ParseNetwork(text.substr(begin, end - begin)))
      networks.push_back(*network);
    pos = end;
  }
  return networks;
}

bool InAnyNetwork(const platform::IpAddress& address, const std::vector<Network>& networks) {
  for (const Network& network : networks)
    if (network.base.v4 == address.v4 && Masked(address, network.prefix_bits).bytes == network.base.bytes)
      return true;
  return false;
}

std::string ShortenedAddress(const platform::IpAddress& address) {
  return platform::FormatIpAddress(Masked(address, address.v4 ? 24 : 48));
}

std::string StoredAddress(std::string_view remote_addr, AddressForm form, const HashKey& key) {
  if (form == AddressForm::kFull || remote_addr.empty()) return std::string(remote_addr);
  std::optional<platform::IpAddress> address = platform::ParseIpAddress(remote_addr);
  if (form == AddressForm::kShortened) return address ? ShortenedAddress(*address) : std::string();
  // The formatted text is hashed, so each address is hashed in one written form; text that does
  // not parse is hashed as given.
  const std::string text = address ? platform::FormatIpAddress(*address) : std::string(remote_addr);
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(SipHash24(key, text)));
  return hex;
}

}  // namespace counter
