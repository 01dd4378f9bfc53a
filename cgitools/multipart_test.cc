#include "cgitools/multipart.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "cgitools/field_lookup.h"

namespace cgitools {
namespace {

// ---- IsMultipartRequest ----------------------------------------------------

TEST(IsMultipartRequest, FlagAndBoundaryFromTheContentType) {
  struct Case {
    const char* type;
    bool multipart;
    std::string boundary;
  };
  const Case cases[] = {
      {"multipart/form-data; boundary=AaB03x", true, "aB03x"},
      {"multipart/form-data; boundary=\"AaB03x\"", true, "AaB03x\""},
      {"multipart/form-data; boundary=AaB03x; charset=utf-8", true, "aB03x; charset=utf-8"},
      {"Multipart/Form-Data; boundary=XyZ", true, "yZ"},
      // The key is looked for in the variable's own text, where a key in
      // capitals is not found: the cut then drops the first nine characters.
      {"Multipart/Form-Data; BOUNDARY=XyZ", true, "/Form-Data; BOUNDARY=XyZ"},
      {"multipart/form-data; Boundary=AaB03x", true, "/form-data; Boundary=AaB03x"},
      {"multipart/form-data", true, ""},
      {"multipart/form-data; boundary=", true, ""},
      {"multipart/form-data; boundary=x", true, ""},
      {"application/x-www-form-urlencoded", false, ""},
      {"multipart/mixed; boundary=AaB03x", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    std::string boundary = "from an earlier call";
    EXPECT_EQ(IsMultipartRequest(c.type, boundary), c.multipart) << c.type;
    EXPECT_EQ(boundary, c.boundary) << c.type;
  }
}

// ---- ReadBodyLine ------------------------------------------------------------

// The window rule done the slow, literal way: grow a window by 256 bytes
// until it holds a CR LF, a LF CR or a LF, or reaches the end; then cut at
// the first two-byte line end in it, else at the LF, else take it all.
std::string WindowRuleLine(std::string_view body, size_t& p) {
  const size_t left = body.size() - p;
  size_t w = 0;
  std::string window;
  size_t crlf, lfcr, lf;
  for (;;) {
    w = std::min(w + 256, left);
    window = std::string(body.substr(p, w));
    crlf = window.find("\r\n");
    lfcr = window.find("\n\r");
    lf = window.find('\n');
    if (crlf != std::string::npos || lfcr != std::string::npos || lf != std::string::npos ||
        w == left)
      break;
  }
  if (crlf != std::string::npos || lfcr != std::string::npos) {
    size_t end = std::min(crlf, lfcr);
    p += end + 2;
    return window.substr(0, end);
  }
  if (lf != std::string::npos) {
    p += lf + 1;
    return window.substr(0, lf);
  }
  p += w;
  return window;
}

// Reads the whole body both ways, line by line, and reports the first
// difference in a line or in the position after it.
::testing::AssertionResult SameLines(const std::string& body) {
  size_t fast = 0, slow = 0;
  for (size_t line = 0;; ++line) {
    std::string got = ReadBodyLine(body, fast);
    std::string want = WindowRuleLine(body, slow);
    if (got != want || fast != slow)
      return ::testing::AssertionFailure()
             << "line " << line << " of a body of " << body.size() << " bytes: got "
             << got.size() << " bytes up to " << fast << ", want " << want.size()
             << " bytes up to " << slow;
    if (slow == body.size()) {
      // At the end: an empty line, and the position stays.
      if (!ReadBodyLine(body, fast).empty() || fast != body.size())
        return ::testing::AssertionFailure() << "reading past the end";
      return ::testing::AssertionSuccess();
    }
  }
}

TEST(ReadBodyLine, Examples) {
  struct Case {
    std::string body;
    std::vector<std::string> lines;
  };
  const std::string c300(300, 'c');
  const Case cases[] = {
      {"", {}},
      {"abc", {"abc"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\n\rb\n\r", {"a", "b"}},
      {"a\rb\r", {"a\rb\r"}},                    // a lone CR stays in the line
      {"ab\ncd\r\nef", {"ab\ncd", "ef"}},         // CR LF in the LF's window wins
      {"ab\ncd\n\ref", {"ab\ncd", "ef"}},
      {"ab\n" + c300 + "\r\n", {"ab", c300}},     // CR LF beyond the first 256 bytes
      {"\r\n\r\n", {"", ""}},
      {"\n\r\n", {"", ""}},                       // LF CR first, then a lone LF
      {"a\r\r\nb", {"a\r", "b"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    size_t p = 0;
    while (p < c.body.size()) lines.push_back(ReadBodyLine(c.body, p));
    EXPECT_EQ(lines, c.lines) << ::testing::PrintToString(c.body);
    EXPECT_EQ(p, c.body.size());
  }
}

// A LF just before, at and after each window edge, with a two-byte line end
// at every distance behind it.
TEST(ReadBodyLine, WindowEdgesFollowTheWindowRule) {
  for (size_t lf_at : {0, 1, 254, 255, 256, 257, 510, 511, 512, 513}) {
    for (size_t gap = 0; gap < 300; ++gap) {
      for (const char* pair : {"\r\n", "\n\r"}) {
        std::string body = std::string(lf_at, 'a') + "\n" + std::string(gap, 'b') + pair + "z";
        EXPECT_TRUE(SameLines(body));
        EXPECT_TRUE(SameLines(std::string(lf_at, 'a') + "\r" + body.substr(lf_at)));
        body.pop_back();
        EXPECT_TRUE(SameLines(body));
      }
    }
  }
}

TEST(ReadBodyLine, RandomBodiesFollowTheWindowRule) {
  std::mt19937 random(20240315);
  // Line-end bytes rare, common and dominant, so that lines of every length
  // up to a few windows turn up.
  const std::string alphabets[] = {std::string(300, 'x') + "\r\n", std::string(40, 'x') + "\r\n-",
                                   "x\r\n", "\r\n"};
  for (int round = 0; round < 6000; ++round) {
    const std::string& alphabet = alphabets[round % 4];
    std::string body(random() % 1400, ' ');
    for (char& c : body) c = alphabet[random() % alphabet.size()];
    ASSERT_TRUE(SameLines(body)) << ::testing::PrintToString(body);
  }
}

// ---- DecodeMultipart over fields ----------------------------------------------

constexpr const char* kType = "multipart/form-data; boundary=AaB03x";
constexpr const char* kMimeError = "<Mime encoding error!>";

// The lines joined, each followed by the line end.
std::string Lines(std::initializer_list<std::string> lines, const std::string& end = "\r\n") {
  std::string body;
  for (const std::string& line : lines) body += line + end;
  return body;
}

std::string Field(const std::string& name) {
  return "Content-Disposition: form-data; name=\"" + name + "\"";
}

// Bodies without file parts: nothing is saved, so the uploads need no folder.
struct Decode : ::testing::Test {
  // The request data, or the message in angle brackets: kMimeError for a
  // body that does not fit the layout.
  std::string Run(const std::string& type, const std::string& body) {
    std::string boundary;
    EXPECT_TRUE(IsMultipartRequest(type, boundary));
    Uploads uploads{"/nonexistent", 20, 1024, {}, {}};
    std::string data = "untouched", err;
    if (!DecodeMultipart(boundary, body, uploads, &data, &err)) {
      EXPECT_EQ(data, "untouched");
      return "<" + err + ">";
    }
    EXPECT_EQ(err, "");
    return data;
  }
};

TEST_F(Decode, FieldsBecomeRequestData) {
  struct Case {
    const char* what;
    std::string body;
    std::string data;
  };
  const Case cases[] = {
      {"two fields",
       Lines({"--AaB03x", Field("reqtype"), "", "viewlog", "--AaB03x", Field("ipaddr"), "",
              "10.1.2.3", "--AaB03x--"}),
       "reqtype=viewlog&ipaddr=10.1.2.3&"},
      {"lines ending in LF",
       Lines({"--AaB03x", Field("reqtype"), "", "viewlog", "--AaB03x", Field("ipaddr"), "",
              "10.1.2.3", "--AaB03x--"}, "\n"),
       "reqtype=viewlog&ipaddr=10.1.2.3&"},
      {"lines ending in LF CR",
       Lines({"--AaB03x", Field("reqtype"), "", "viewlog", "--AaB03x", Field("ipaddr"), "",
              "10.1.2.3", "--AaB03x--"}, "\n\r"),
       "reqtype=viewlog&ipaddr=10.1.2.3&"},
      {"name lower-cased, value not",
       Lines({"--AaB03x", "CONTENT-DISPOSITION: form-data; NAME=\"ReqType\"", "", "ViewLog",
              "--AaB03x--"}),
       "reqtype=ViewLog&"},
      {"three value lines", Lines({"--AaB03x", Field("v"), "", "a", "", "b", "--AaB03x--"}),
       "v=a b&"},
      {"two value lines", Lines({"--AaB03x", Field("v"), "", "a", "b", "--AaB03x--"}), "v=ab&"},
      {"empty value, no value line", Lines({"--AaB03x", Field("v"), "", "--AaB03x--"}), "v=&"},
      {"empty value as browsers send it: one empty line, read as a space",
       Lines({"--AaB03x", Field("v"), "", "", "--AaB03x--"}), "v= &"},
      {"empty name", Lines({"--AaB03x", Field(""), "", "x", "--AaB03x--"}), "=x&"},
      {"nothing escaped", Lines({"--AaB03x", Field("v"), "", "a&b+c%41=d", "--AaB03x--"}),
       "v=a&b+c%41=d&"},
      {"a second header line starts the value",
       Lines({"--AaB03x", Field("v"), "Content-Type: text/plain", "", "x", "--AaB03x--"}),
       "v=Content-Type: text/plain x&"},
      {"LF before a CR LF in the same window",
       "--AaB03x\r\n" + Field("v") + "\r\n\r\nab\ncd\r\n--AaB03x--\r\n", "v=ab\ncd&"},
      {"LF before a CR LF beyond the window",
       "--AaB03x\r\n" + Field("v") + "\r\n\r\nab\n" + std::string(300, 'c') + "\r\n--AaB03x--\r\n",
       "v=ab" + std::string(300, 'c') + "&"},
      {"closing line only", "--AaB03x--", ""},
      {"closing line without line end",
       Lines({"--AaB03x", Field("v"), "", "x"}) + "--AaB03x--", "v=x&"},
      {"text before the first delimiter",
       Lines({"preamble", "--AaB03x", Field("v"), "", "x", "--AaB03x--"}), kMimeError},
      {"empty body", "", kMimeError},
      {"header that is not a content-disposition",
       Lines({"--AaB03x", "Content-Type: text/plain", "", "x", "--AaB03x--"}), kMimeError},
      {"body ends inside a value", Lines({"--AaB03x", Field("v"), "", "abc"}), kMimeError},
      {"body ends inside a value line", Lines({"--AaB03x", Field("v"), ""}) + "abc", kMimeError},
      {"body ends after the header", Lines({"--AaB03x", Field("v")}), kMimeError},
      {"body ends after a delimiter", Lines({"--AaB03x"}), kMimeError},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(kType, c.body), c.data) << c.what;
}

TEST_F(Decode, ContentTypesThatBreakTheBoundary) {
  const std::string body = Lines({"--AaB03x", Field("v"), "", "x", "--AaB03x--"});
  EXPECT_EQ(Run("multipart/form-data; boundary=\"AaB03x\"", body), kMimeError);
  EXPECT_EQ(Run("multipart/form-data; boundary=AaB03x; charset=utf-8", body), kMimeError);
  EXPECT_EQ(Run("multipart/form-data; BOUNDARY=AaB03x", body), kMimeError);
  EXPECT_EQ(Run("MULTIPART/FORM-DATA; boundary=AaB03x", body), "v=x&");
  // Without a boundary only a first line holding "--" passes, and ends it.
  EXPECT_EQ(Run("multipart/form-data", body), "");
  EXPECT_EQ(Run("multipart/form-data", "AaB03x\r\n" + body), kMimeError);
}

// A boundary as long as a request header allows, in lines that almost hold
// it: only a whole boundary ends a value, with text around it or without,
// and a 16 MB line of near misses is read in one pass over it.
TEST_F(Decode, LongBoundaryCountsOnlyWhole) {
  const std::string boundary = std::string(8000, 'a') + "b";
  const std::string type = "multipart/form-data; boundary=x" + boundary;
  const std::string near_misses(16 << 20, 'a');
  const std::string cut_short = "--x" + boundary.substr(0, boundary.size() - 1) + "c";
  const std::string body =
      Lines({"--x" + boundary, Field("v"), "", near_misses, cut_short,
             "text before --x" + boundary + " and after", Field("w"), "", boundary + "--"});
  EXPECT_EQ(Run(type, body), "v=" + near_misses + cut_short + "&w=&");
}

TEST_F(Decode, ValuesReadBackThroughFieldLookup) {
  std::string data = Run(kType, Lines({"--AaB03x", Field("a"), "", "x&y", "--AaB03x", Field("b"),
                                       "", "1+2", "--AaB03x--"}));
  std::string value;
  EXPECT_TRUE(GetFieldValue(data, "a=", value, Quoting::Plain));
  EXPECT_EQ(value, "x");
  EXPECT_TRUE(GetFieldValue(data, "b=", value, Quoting::Plain));
  EXPECT_EQ(value, "1 2");
}

}  // namespace
}  // namespace cgitools
