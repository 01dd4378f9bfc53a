/*
 * Checks the text helpers on their edge cases: escaping after Latin-1 conversion, percent-encoding
 * of reserved and high bytes, dropping of empty query fields, and which address forms may be
 * links.
 */
#include "dashboard/html_text.h"

#include <gtest/gtest.h>

namespace dashboard {
namespace {

TEST(HtmlText, TextIsUtf8AndEscaped) {
  EXPECT_EQ(Text("<b a=\"1\">&'"), "&lt;b a=&quot;1&quot;&gt;&amp;&#39;");
  EXPECT_EQ(Text("caf\xc3\xa9"), "caf\xc3\xa9");  // UTF-8 stays
  EXPECT_EQ(Text("caf\xe9"), "caf\xc3\xa9");      // Latin-1 becomes UTF-8
}

TEST(HtmlText, QueryValueCarriesTheRawBytes) {
  EXPECT_EQ(QueryValue("home"), "home");
  // Space, '+' and '%' are encoded too, so decoding gives back exactly these bytes.
  EXPECT_EQ(QueryValue("a b&c=d#e+f%"), "a%20b%26c%3Dd%23e%2Bf%25");
  EXPECT_EQ(QueryValue("\"'<>"), "%22%27%3C%3E");
  EXPECT_EQ(QueryValue("caf\xe9"), "caf%E9");
  EXPECT_EQ(QueryValue("1.2.3.4_x-y~"), "1.2.3.4_x-y~");
}

TEST(HtmlText, HrefLeavesOutEmptyFields) {
  EXPECT_EQ(Href("dashboard", {}), "dashboard");
  EXPECT_EQ(Href("dashboard", {{"from", "2026-12-01"}, {"page", ""}, {"to", "2026-12-11"}}),
            "dashboard?from=2026-12-01&amp;to=2026-12-11");
  // A single field needs no "&amp;"; the '&' inside the value becomes %26 instead.
  EXPECT_EQ(Href("dashboard", {{"page", "a&b"}}), "dashboard?page=a%26b");
}

TEST(HtmlText, OnlySitePathsAndWebAddressesAreLinks) {
  for (const char* linked : {"/index.html", "/a/b?c=d", "http://example.org/", "https://example.org/x"})
    EXPECT_TRUE(IsLinkableAddress(linked)) << linked;
  for (const char* unlinked : {"", "javascript:alert(1)", "//evil.example/", "index.html", "/a b",
                               "data:text/html,x", "HTTP://example.org/"})
    EXPECT_FALSE(IsLinkableAddress(unlinked)) << unlinked;
}

}  // namespace
}  // namespace dashboard
