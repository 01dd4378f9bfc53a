#include "cgitools/escape.h"

#include <gtest/gtest.h>
#include <string>

namespace cgitools {
namespace {

TEST(Escape, OrdinaryTextPassesUnchanged) {
  for (const char* text : {"", "10.0.0.7", "/index.htm", "http://x.org/a/b.htm?x", "Times New Roman"}) {
    EXPECT_EQ(HtmlEscape(text), text);
    if (std::string_view(text).find(' ') == std::string_view::npos) {
      EXPECT_EQ(HrefEscape(text).find('%'), std::string::npos) << text;
    }
  }
  EXPECT_EQ(QueryEncode("Times New Roman", true), "Times+New+Roman");
  EXPECT_EQ(QueryEncode("10.0.0.7", false), "10.0.0.7");
  EXPECT_EQ(PathEncode("/cgi-bin/my site/+x=y_~/"), "/cgi-bin/my site/+x=y_~/");
}

// The shortcut for text that no escape changes agrees with the escapes,
// byte by byte.
TEST(Escape, PassesEveryEscapeExactlyWhereNoEscapeChangesTheByte) {
  for (int b = 0; b < 256; ++b) {
    const std::string text(1, static_cast<char>(b));
    const bool unchanged =
        HtmlEscape(text) == text && HrefEscape(text) == text && QueryEncode(text, false) == text;
    EXPECT_EQ(PassesEveryEscape(text), unchanged) << "byte " << b;
  }
  EXPECT_TRUE(PassesEveryEscape("10.0.0.7"));
  EXPECT_FALSE(PassesEveryEscape("10.0.0.7 x"));
  // Every byte at every place of addresses of 8 to 24 bytes, which are
  // read a word at a time.
  const std::string address = "2001:db8::10.200.255.19/";
  for (size_t size = 8; size <= address.size(); ++size)
    for (size_t at = 0; at < size; ++at)
      for (int b = 0; b < 256; ++b) {
        std::string text = address.substr(address.size() - size);
        text[at] = static_cast<char>(b);
        const bool unchanged =
            HtmlEscape(text) == text && HrefEscape(text) == text && QueryEncode(text, false) == text;
        ASSERT_EQ(PassesEveryEscape(text), unchanged) << text << " byte " << b << " at " << at;
      }
}

TEST(Escape, EachContextKeepsTextInsideIt) {
  EXPECT_EQ(HtmlEscape("<script>\"a\" & 'b'</script>"),
            "&lt;script&gt;&quot;a&quot; &amp; &#39;b&#39;&lt;/script&gt;");
  EXPECT_EQ(HrefEscape("/x.htm onmouseover=alert(1)"), "/x.htm%20onmouseover%3Dalert(1)");
  EXPECT_EQ(HrefEscape("a\"b'c<d>e`f\tg&h"), "a%22b%27c%3Cd%3Ee%60f%09g&amp;h");
  EXPECT_EQ(QueryEncode("a&b=c#d+e%f\"g'h<i>j\x01k l", true),
            "a%26b%3Dc%23d%2Be%25f%22g%27h%3Ci%3Ej%01k+l");
  EXPECT_EQ(QueryEncode("k l", false), "k l");
  EXPECT_EQ(PathEncode("/a\"b'c<d>e&f#g?h%i\x7Fj\tk/"), "/a%22b%27c%3Cd%3Ee%26f%23g%3Fh%25i%7Fj%09k/");
}

// Written in pieces, a long text comes out as the whole text escaped,
// also where a piece boundary falls beside a character that is escaped.
TEST(Escape, WrittenInPiecesAsWhole) {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "a<&\"'b"[i % 6];
  platform::Output out;
  WriteHtmlEscaped(out, text);
  EXPECT_EQ(out.buffer, HtmlEscape(text));
}

}  // namespace
}  // namespace cgitools
