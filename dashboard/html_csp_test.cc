/*
 * Checks Sha256 and Base64, which the policy is built from, against fixed digests and padding
 * cases. Then checks the policy made for the page style: the style's hash, form-action 'self', and
 * no "unsafe" or script-src anywhere.
 */
#include "dashboard/html_csp.h"

#include <gtest/gtest.h>

#include "dashboard/html_page.h"

namespace dashboard {
namespace {

// Published SHA-256 test vectors, in base64 as a policy writes them; the
// long ones cross the one- and two-block padding boundaries.
TEST(HtmlCsp, Sha256MatchesKnownDigests) {
  const struct {
    std::string text;
    std::string base64;
  } cases[] = {
      {"", "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU="},
      {"abc", "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0="},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "JI1qYdIGOLjlwCaTDD5gOaM85Flk/yFn9uzt1BnbBsE="},
      {std::string(1000000, 'a'), "zcduXJkU+5KBocfihNc+Z/GAmkiklyAOBG05zMcRLNA="},
  };
  for (const auto& c : cases) EXPECT_EQ(Base64(Sha256(c.text)), c.base64) << c.text.size();
  // Lengths 50 to 69 span 55, 56 and 64 bytes, where SHA-256's padding stops fitting in the last
  // block. Only the digest's length is checked there.
  for (size_t length = 50; length < 70; ++length)
    EXPECT_EQ(Sha256(std::string(length, 'x')).size(), 32u);
}

TEST(HtmlCsp, Base64PadsShortGroups) {
  EXPECT_EQ(Base64("f"), "Zg==");
  EXPECT_EQ(Base64("fo"), "Zm8=");
  EXPECT_EQ(Base64("foo"), "Zm9v");
  // High bytes check that the input is read as unsigned, which yields the characters at the top of
  // the base64 alphabet.
  EXPECT_EQ(Base64("\xff\xfe"), "//4=");
}

TEST(HtmlCsp, PolicyAllowsTheStyleBlockAndNothingElse) {
  const std::string policy = ContentSecurityPolicy(kPageStyle);
  EXPECT_TRUE(policy.starts_with("default-src 'none'; style-src 'sha256-" + Base64(Sha256(kPageStyle)) + "';"));
  EXPECT_NE(policy.find("form-action 'self'"), std::string::npos);
  EXPECT_EQ(policy.find("unsafe"), std::string::npos);
  // With no script-src, scripts fall back to default-src 'none' and none may run.
  EXPECT_EQ(policy.find("script-src"), std::string::npos);
}

}  // namespace
}  // namespace dashboard
