#include "tagbuilder/counter_tag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string_view>

namespace tagbuilder {
namespace {

using namespace counter_options;

// The fragment the html placeholder shows: the live image and the text to
// paste, whose URL may be wrapped.
std::string Fragment(const std::string& url, const std::string& shown) {
  return "<img src=\"" + url +
         "\"><br><blockquote></center><font face=verdana,arial,helv,helvetica size=-1"
         " color=#800000>&lt;img src=" +
         shown + "&gt;</font></blockquote>";
}

// The request's fields, its counter URL and the tag as the page shows it.
// The fields point into the request, which is kept where it is.
struct Tag {
  std::unique_ptr<std::string> request;
  TagFields fields;
  std::string url;
  std::string CounterTag;
};

Tag Built(const std::string& script_name, const std::string& request) {
  Tag b;
  b.request = std::make_unique<std::string>(request);
  b.fields = ReadTagFields(*b.request);
  ForEachCounterUrlPiece(b.fields, script_name, [&b](std::string_view piece) { b.url += piece; });
  platform::Output out;
  WriteCounterTag(out, b.fields, script_name);
  b.CounterTag = out.buffer;
  return b;
}

TEST(CounterTag, WorkedExampleWrapsAfterTheAmpersandAt44) {
  Tag b = Built("/cgi-bin/build.exe",
                    "page=home&face=Times+New+Roman&ptsize=12&bold=off&charlength=+6+");
  const std::string url =
      "/cgi-bin/counter.exe?page=home&charlength=6&face=Times+New+Roman&ptsize=12&bold=off";
  ASSERT_EQ(url.size(), 83u);
  EXPECT_EQ(b.url, url);
  EXPECT_EQ(b.CounterTag,
            Fragment(url, "/cgi-bin/counter.exe?page=home&charlength=6&<br>"
                          "face=Times+New+Roman&ptsize=12&bold=off"));
  EXPECT_EQ(FieldText(b.fields[kCharlength]), "6");
  EXPECT_EQ(FieldText(b.fields[kFace]), "Times New Roman");  // the option list compares it with its blanks
  EXPECT_EQ(FieldText(b.fields[kStyle]), "0");
}

struct UrlCase {
  const char* script_name;
  const char* request;
  const char* url;  // short enough to stand unbroken
};

TEST(CounterTag, CounterUrlOfShortRequests) {
  const UrlCase cases[] = {
      {"/cgi-bin/build.exe", "", "/cgi-bin/counter.exe?page=sample"},
      {"/cgi-bin/build.exe", "fromcmdline", "/cgi-bin/counter.exe?page=sample"},
      // Present but empty: no default.
      {"/cgi-bin/build.exe", "page=", "/cgi-bin/counter.exe?page="},
      {"/cgi-bin/build.exe", "page=&charlength=4", "/cgi-bin/counter.exe?page=&charlength=4"},
      // Another style leaves the font fields out.
      {"/b", "style=3&face=Arial&bold=off&charlength=5",
       "/counter.exe?page=sample&charlength=5&style=3"},
      {"/b", "page=x&style=", "/counter.exe?page=x&style="},
      {"/b", "style=00", "/counter.exe?page=sample&style=00"},
      {"/b", "style=+0", "/counter.exe?page=sample&style=+0"},
      {"/b", "style=0&bmp=digits.bmp", "/counter.exe?page=sample&bmp=digits.bmp"},
      // The page keeps its blanks, as "+"; other values are trimmed.
      {"/b", "page=+my+page+&leadingchar=%090%09", "/counter.exe?page=+my+page+&leadingchar=0"},
      {"/b", "charlength=+++&textcolor=", "/counter.exe?page=sample"},
      {"/b", "border=2&textcolor=red&ptsize=9", "/counter.exe?page=sample&ptsize=9&textcolor=red&border=2"},
      {"/b", "bgcolor=%23000000&align=left", "/counter.exe?page=sample&align=left&bgcolor=%23000000"},
      {"build.exe", "", "counter.exe?page=sample"},
      {"", "", "counter.exe?page=sample"},
      {"/", "", "/counter.exe?page=sample"},
  };
  for (const UrlCase& c : cases) {
    Tag b = Built(c.script_name, c.request);
    EXPECT_EQ(b.CounterTag, Fragment(c.url, c.url)) << c.script_name << " " << c.request;
  }
}

TEST(CounterTag, FieldValuesAsThePlaceholdersShowThem) {
  Tag b = Built("/b", "page=+a+&style=3&face=Arial&charlength=+7&leadingchar=0");
  EXPECT_EQ(FieldText(b.fields[kPage]), " a ");
  EXPECT_EQ(FieldText(b.fields[kStyle]), "3");
  EXPECT_EQ(FieldText(b.fields[kCharlength]), "7");
  EXPECT_EQ(FieldText(b.fields[kLeadingchar]), "0");
  EXPECT_EQ(FieldText(b.fields[kFace]), "");  // not read for another style

  Tag absent = Built("/b", "");
  EXPECT_EQ(FieldText(absent.fields[kPage]), "sample");
  EXPECT_EQ(FieldText(absent.fields[kStyle]), "0");
  EXPECT_EQ(FieldText(absent.fields[kBold]), "");
}

TEST(CounterTag, ValuesCannotChangeTheQueryOrLeaveTheAttribute) {
  struct {
    const char* request;
    const char* url;
  } cases[] = {
      {"page=a%26b", "c/counter.exe?page=a%26b"},
      {"page=x%22%3E%3Cscript%3E", "c/counter.exe?page=x%22%3E%3Cscript%3E"},
      {"page=100%25&face=C%2B%2B", "c/counter.exe?page=100%25&face=C%2B%2B"},
      {"page=a%3Db%23c%27", "c/counter.exe?page=a%3Db%23c%27"},
      {"style=3%26face%3Dx", "c/counter.exe?page=sample&style=3%26face%3Dx"},
      {"page=a%0Db", "c/counter.exe?page=a%0Db"},
  };
  for (const auto& c : cases) {
    Tag b = Built("c/b", c.request);
    EXPECT_EQ(b.CounterTag, Fragment(c.url, c.url)) << c.request;
  }
}

TEST(CounterTag, ScriptDirectoryCannotLeaveTheAttributeOrAddAField) {
  const std::string p60(60, 'p');
  struct {
    const char* script_name;
    std::string request;
    std::string url;
    std::string shown;
  } cases[] = {
      {"/a\"><script>x</script>/b.exe", "", "/a%22%3E%3Cscript%3Ex%3C/script%3E/counter.exe?page=sample",
       "/a%22%3E%3Cscript%3Ex%3C/script%3E/counter.exe?page=sample"},
      {"/it's/b.exe", "", "/it%27s/counter.exe?page=sample", "/it%27s/counter.exe?page=sample"},
      {"/x?y#z/b.exe", "", "/x%3Fy%23z/counter.exe?page=sample", "/x%3Fy%23z/counter.exe?page=sample"},
      // Only the last "/" ends the directory; what follows it is dropped.
      {"/d/b\"x.exe", "", "/d/counter.exe?page=sample", "/d/counter.exe?page=sample"},
      // An "&" of the directory is no place to break the shown URL at.
      {"/a&b/b.exe", "page=" + p60 + "&charlength=6", "/a%26b/counter.exe?page=" + p60 + "&charlength=6",
       "/a%26b/counter.exe?page=" + p60 + "&<br>charlength=6"},
      // Blanks stay: only the query writes them as "+".
      {"/my site/b.exe", "page=a+b", "/my site/counter.exe?page=a+b", "/my site/counter.exe?page=a+b"},
  };
  for (const auto& c : cases) {
    Tag b = Built(c.script_name, c.request);
    EXPECT_EQ(b.CounterTag, Fragment(c.url, c.shown)) << c.script_name;
  }
}

TEST(CounterTag, LongUrlsAreWrappedInTheTextOnly) {
  // 21 characters before the page value.
  const std::string front = "/cgi-bin/counter.exe?page=";
  struct {
    std::string page;
    std::string shown;
  } cases[] = {
      {std::string(33, 'p'), front + std::string(33, 'p')},           // 59 characters
      {std::string(34, 'p'), front + std::string(34, 'p') + "<br>"},  // 60, no "&"
  };
  for (const auto& c : cases) {
    Tag b = Built("/cgi-bin/build.exe", "page=" + c.page);
    EXPECT_EQ(b.CounterTag, Fragment(front + c.page, c.shown)) << c.page.size();
  }
}

TEST(WrapAtAmpersands, Pieces) {
  const std::string a40(40, 'a'), b50(50, 'b'), x(70, 'x');
  struct {
    std::string text;
    std::string wrapped;
  } cases[] = {
      {"", ""},
      {std::string(59, '&'), std::string(59, '&')},
      {std::string(60, 'x'), std::string(60, 'x') + "<br>"},
      // The piece ends at the last "&" among the first 60 characters.
      {std::string(59, 'x') + "&" + "yy", std::string(59, 'x') + "&<br>yy"},
      {"/counter.exe?page=" + a40 + "&leadingchar=0&bmp=" + b50 + "&border=1",
       "/counter.exe?page=" + a40 + "&<br>leadingchar=0&<br>bmp=" + b50 + "&<br>border=1"},
      // No "&" among characters 2 to 60: the piece runs to the first one.
      {x + "&bold=off", x + "&<br>bold=off"},
      {std::string(60, 'x') + "&", std::string(60, 'x') + "&<br>"},
      {"&" + x, "&<br>" + x + "<br>"},
      // What is left after a piece is wrapped again while it is long.
      {x + "&" + x + "&z", x + "&<br>" + x + "&<br>z"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    WrapAtAmpersands(text);
    EXPECT_EQ(text, c.wrapped) << c.text;
    // Handed over in pieces of any size, the text is broken the same way.
    for (size_t size = 1; size <= 70; ++size) {
      std::string written;
      AmpersandWrap wrap;
      wrap.write = [&written](std::string_view piece) { written.append(piece); };
      for (size_t at = 0; at < c.text.size(); at += size) FeedWrap(wrap, c.text.substr(at, size));
      FinishWrap(wrap);
      EXPECT_EQ(written, c.wrapped) << c.text << " in pieces of " << size;
    }
  }
}

// A crafted request hides every field name in the page value, so that each
// value runs to the request's end. The choices are places in the request,
// not copies, and each is still the value the lookup defines.
TEST(CounterTag, FieldsHiddenInOtherValuesPointIntoTheRequest) {
  const std::string tail(200, 'a');
  const std::string request =
      "style=0&page=charlength=leadingchar=bmp=face=ptsize=textcolor=bold=align=bgcolor=border=" +
      tail;
  const TagFields f = ReadTagFields(request);
  for (const counter_options::OptionRow& option : counter_options::kOptions) {
    if (option.option == kStyle) continue;
    const std::string_view encoded = f[option.option].encoded;
    EXPECT_EQ(encoded.data() + encoded.size(), request.data() + request.size()) << option.name;
    EXPECT_TRUE(FieldText(f[option.option]).ends_with(tail)) << option.name;
  }
  EXPECT_EQ(FieldText(f[kBorder]), tail);
  EXPECT_EQ(FieldText(f[kPage]), request.substr(13));
  // The URL holds every value again, "=" encoded; wrapped only at its own "&".
  Tag b = Built("/b", request);
  const std::string query_page = "charlength%3Dleadingchar%3Dbmp%3Dface%3Dptsize%3Dtextcolor%3D"
                                 "bold%3Dalign%3Dbgcolor%3Dborder%3D" + tail;
  EXPECT_TRUE(b.url.starts_with("/counter.exe?page=" + query_page + "&charlength=" +
                                query_page.substr(13)));
  EXPECT_TRUE(b.url.ends_with("&border=" + tail));
  EXPECT_EQ(std::count(b.url.begin(), b.url.end(), '&'), 10);
}

}  // namespace
}  // namespace tagbuilder
