/*
 * Checks that both families parse and print in short form, and that malformed text is rejected.
 */
#include "platform/ip_address.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(IpAddress, ReadsBothFamiliesAndWritesTheShortForm) {
  const struct { const char* text; bool v4; const char* formatted; } cases[] = {
      {"192.0.2.7", true, "192.0.2.7"},
      {"::ffff:192.0.2.7", true, "192.0.2.7"},
      {"2001:DB8:0:0:0:0:0:1", false, "2001:db8::1"},
      {"::1", false, "::1"},
      {"fe80::1:2", false, "fe80::1:2"},
  };
  for (const auto& c : cases) {
    std::optional<IpAddress> address = ParseIpAddress(c.text);
    ASSERT_TRUE(address) << c.text;
    EXPECT_EQ(address->v4, c.v4) << c.text;
    EXPECT_EQ(FormatIpAddress(*address), c.formatted) << c.text;
  }
  // Rejected: a short or out-of-range IPv4, a trailing blank, two "::", a scope suffix, a host
  // name, and text over the length limit.
  const std::string bad[] = {"", "192.0.2", "192.0.2.256", "1.2.3.4 ", "2001:db8::1::2", "fe80::1%eth0",
                             "host.example", std::string(100, '1')};
  for (const std::string& text : bad) EXPECT_FALSE(ParseIpAddress(text)) << text;
}

}  // namespace
}  // namespace platform
