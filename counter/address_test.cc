/*
 * Tests network parsing and matching, shortening to the /24 or /48, and the three stored forms,
 * hashing with an all-zero key and one that differs from it in its first byte.
 */
#include "counter/address.h"

#include <gtest/gtest.h>

namespace counter {
namespace {

platform::IpAddress Ip(const char* text) { return platform::ParseIpAddress(text).value(); }

TEST(ParseNetworks, MatchesAddressesByTheirPrefix) {
  // Eight entries with blanks, commas or both between them. "bad", a prefix over 32 bits, a prefix
  // that is no number and an empty prefix are dropped, leaving four.
  const std::vector<Network> networks =
      ParseNetworks(" 192.0.2.7, 198.51.100.0/24 2001:db8::/32,fe80::1 bad 10.0.0.0/33 10.1.0.0/x 10.2.0.0/ ");
  EXPECT_EQ(networks.size(), 4u);
  const struct { const char* address; bool in; } cases[] = {
      {"192.0.2.7", true},        {"192.0.2.8", false},      {"198.51.100.255", true},
      {"198.51.101.1", false},    {"::ffff:198.51.100.9", true}, {"2001:db8:ffff::1", true},
      {"2001:db9::1", false},     {"fe80::1", true},         {"fe80::2", false},
      {"10.0.0.1", false},        {"::c633:6401", false},  // an IPv6 address is not the IPv4 one
  };
  for (const auto& c : cases) EXPECT_EQ(InAnyNetwork(Ip(c.address), networks), c.in) << c.address;
  // A /0 network takes every address of its own family only, so ::1 needs "::/0".
  EXPECT_TRUE(InAnyNetwork(Ip("203.0.113.9"), ParseNetworks("0.0.0.0/0")));
  EXPECT_FALSE(InAnyNetwork(Ip("::1"), ParseNetworks("0.0.0.0/0")));
  EXPECT_TRUE(InAnyNetwork(Ip("::1"), ParseNetworks("::/0")));
  EXPECT_TRUE(ParseNetworks("").empty());
}

TEST(ShortenedAddress, KeepsTheNetworkPart) {
  EXPECT_EQ(ShortenedAddress(Ip("192.0.2.7")), "192.0.2.0");
  EXPECT_EQ(ShortenedAddress(Ip("::ffff:192.0.2.7")), "192.0.2.0");
  // A /48 keeps the first three groups; later bits are cleared even when they are all ones.
  EXPECT_EQ(ShortenedAddress(Ip("2001:db8:1234:5678::9")), "2001:db8:1234::");
  EXPECT_EQ(ShortenedAddress(Ip("2001:db8:12ff:ffff:ffff::1")), "2001:db8:12ff::");
}

TEST(StoredAddress, KeepsTheFormTheOwnerChose) {
  HashKey key{}, other{};
  other[0] = 1;
  EXPECT_EQ(StoredAddress("2001:db8:1:2::7", AddressForm::kFull, key), "2001:db8:1:2::7");
  EXPECT_EQ(StoredAddress("2001:db8:1:2::7", AddressForm::kShortened, key), "2001:db8:1::");
  EXPECT_EQ(StoredAddress("192.0.2.7", AddressForm::kShortened, key), "192.0.2.0");
  EXPECT_EQ(StoredAddress("not an address", AddressForm::kShortened, key), "");
  EXPECT_EQ(StoredAddress("", AddressForm::kHashed, key), "");
  const std::string hashed = StoredAddress("192.0.2.7", AddressForm::kHashed, key);
  EXPECT_EQ(hashed.size(), 16u);
  EXPECT_EQ(hashed.find_first_not_of("0123456789abcdef"), std::string::npos);
  // One visitor, one pseudonym, whichever way the server wrote the address.
  EXPECT_EQ(StoredAddress("::ffff:192.0.2.7", AddressForm::kHashed, key), hashed);
  EXPECT_EQ(StoredAddress("2001:DB8::1", AddressForm::kHashed, key),
            StoredAddress("2001:db8:0::1", AddressForm::kHashed, key));
  EXPECT_NE(StoredAddress("192.0.2.8", AddressForm::kHashed, key), hashed);
  // A changed key changes the hash of the same address.
  EXPECT_NE(StoredAddress("192.0.2.7", AddressForm::kHashed, other), hashed);
}

}  // namespace
}  // namespace counter
