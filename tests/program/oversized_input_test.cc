// Requests and data far larger than any real one: a 1 MB request, 10,000
// fields, a 1 MB log line. Each run ends in a whole page, and no run of
// either program grows past a generous memory bound. A body over the bound
// of counter.ini's maxpost (8 MiB unless set) is refused before it is read:
// the bound is checked with announced lengths and small bounds, without
// sending that much.
//
// Linux passes no environment string longer than 128 KB to a program, so a
// query string reaches a CGI program with at most that; a 1 MB request comes
// as a POST body.
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "tests/program/tagbuilder_site.h"
#include "tests/support/cgi_site.h"
#include "tests/support/expected_pages.h"

namespace {

using testsupport::CgiResult;
using testsupport::DayKey;
using testsupport::Site;

constexpr size_t kMegabyte = 1024 * 1024;
// The longest "QUERY_STRING=..." entry execve takes, less its NUL.
constexpr size_t kLongestQuery = 128 * 1024 - sizeof "QUERY_STRING=";
constexpr long kMemoryBoundKb = 256 * 1024;
const std::string kViewerEnd = "</BODY></HTML>\r\n";
const std::string kBuilderEnd = "</html>\r\n";

// The largest resident size any finished run has had so far.
long PeakChildMemoryKb() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_maxrss;
}

// "f0=0&f1=1&..." with count fields.
std::string ManyFields(int count) {
  std::string fields;
  for (int i = 0; i < count; ++i) {
    const std::string number = std::to_string(i);
    fields += 'f';
    fields += number;
    fields += '=';
    fields += number;
    fields += '&';
  }
  return fields;
}

void ExpectWholePage(const CgiResult& result, const std::string& end) {
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.page.ends_with(end)) << result.page.substr(0, 2000);
  EXPECT_LT(PeakChildMemoryKb(), kMemoryBoundKb);
}

struct OversizedViewer : ::testing::Test {
  Site site{STATSBOARD_BIN};
  void SetUp() override {
    site.Put("counter.txt", "home=3\r\n");
    site.Put("PageRefs.txt", "home=/index.html\r\n");
    site.Put("counter.log", DayKey(0) + "093000 home;192.0.2.7;\r\n");
  }
  CgiResult Post(const std::string& body, const std::string& content_length) const {
    return site.Run({{"REQUEST_METHOD", "POST"},
                     {"CONTENT_LENGTH", content_length},
                     {"CONTENT_TYPE", "application/x-www-form-urlencoded"},
                     {"SCRIPT_NAME", "/cgi-bin/statsboard"}},
                    body);
  }
};

// The longest query string and a megabyte body, each once with a field the
// report ignores and once as the report's own field.
TEST_F(OversizedViewer, MegabyteRequest) {
  auto padded = [](std::string request, size_t size, char filler) {
    request.resize(size, filler);
    return request;
  };
  const std::string query = padded("reqtype=viewlog&x=", kLongestQuery, 'a');
  const std::string body = padded("reqtype=viewlog&x=", kMegabyte, 'a');
  for (const CgiResult& result : {site.Get(query), Post(body, std::to_string(body.size()))}) {
    ExpectWholePage(result, kViewerEnd);
    EXPECT_NE(result.page.find("192.0.2.7</a>"), std::string::npos);
  }
  const std::string address_query = padded("reqtype=ipselect&ipaddr=", kLongestQuery, '1');
  const std::string address_body = padded("reqtype=ipselect&ipaddr=", kMegabyte, '1');
  ExpectWholePage(site.Get(address_query), kViewerEnd);
  ExpectWholePage(Post(address_body, std::to_string(address_body.size())), kViewerEnd);
}


TEST_F(OversizedViewer, TenThousandFields) {
  for (const std::string& request : {ManyFields(10000) + "reqtype=ipselect&ipaddr=192.0.2.7",
                                     "reqtype=ipselect&ipaddr=192.0.2.7&" + ManyFields(10000)}) {
    auto result = site.Get(request);
    ExpectWholePage(result, kViewerEnd);
    EXPECT_NE(result.page.find("TRACKING VISITOR 192.0.2.7"), std::string::npos);
    ExpectWholePage(Post(request, std::to_string(request.size())), kViewerEnd);
  }
}

TEST_F(OversizedViewer, MegabyteLogLineInEveryReport) {
  const std::string address(kMegabyte, '7');
  site.Put("counter.log", DayKey(0) + "093000 home;192.0.2.7;\r\n" + DayKey(0) + "093001 home;" + address +
                              ";\r\n" + DayKey(0) + std::string(kMegabyte, '1') + "\r\n");
  for (const char* request : {"", "reqtype=viewlog", "reqtype=daterange", "reqtype=daystat",
                              "reqtype=ipselect&ipaddr=777"}) {
    SCOPED_TRACE(request);
    ExpectWholePage(site.Get(request), kViewerEnd);
  }
}

struct OversizedBuilder : ::testing::Test {
  tagbuilder_test::BuilderSite builder;
  OversizedBuilder() {
    builder.site.Put("counter/buildcounter.htm", testsupport::ReadFile(SITE_FORM_TEMPLATE));
  }
  CgiResult Post(const std::string& body, const std::string& content_length) const {
    auto env = builder.Env("POST");
    env["CONTENT_LENGTH"] = content_length;
    env["CONTENT_TYPE"] = "application/x-www-form-urlencoded";
    return builder.site.Run(env, body);
  }
};

TEST_F(OversizedBuilder, MegabyteRequest) {
  const std::string query_page(kLongestQuery / 2 - 20, 'a');
  auto got = builder.Get("page=" + query_page + "&style=0&face=" + std::string(kLongestQuery / 2, 'f'));
  ExpectWholePage(got, kBuilderEnd);
  EXPECT_NE(got.page.find("value=\"" + query_page + "\""), std::string::npos);

  const std::string page(kMegabyte / 2, 'a');
  const std::string body = "page=" + page + "&style=0&face=" + std::string(kMegabyte / 2, 'f');
  auto posted = Post(body, std::to_string(body.size()));
  ExpectWholePage(posted, kBuilderEnd);
  EXPECT_NE(posted.page.find("value=\"" + page + "\""), std::string::npos);
}


// Every other field name hidden in the page value: each field's value runs
// to the end of the megabyte body, and the page shows each of them whole.
TEST_F(OversizedBuilder, FieldNamesHiddenInThePageValue) {
  const std::string names =
      "charlength=leadingchar=bmp=face=ptsize=textcolor=bold=align=bgcolor=border=";
  std::string body = "style=0&page=" + names;
  body.resize(kMegabyte, 'a');
  const std::string tail = body.substr(body.rfind('=') + 1);
  auto posted = Post(body, std::to_string(body.size()));
  ExpectWholePage(posted, kBuilderEnd);
  const std::string& page = posted.page;
  EXPECT_NE(page.find("name=\"page\" value=\"" + names + tail + "\""), std::string::npos);
  EXPECT_NE(page.find("name=\"charlength\" value=\"" + names.substr(11) + tail + "\""),
            std::string::npos);
  EXPECT_NE(page.find("name=\"border\" value=\"" + tail + "\""), std::string::npos);
  // The sample's URL: each value again, "=" encoded, ending with the border.
  const size_t src = page.find("<img src=\"");
  ASSERT_NE(src, std::string::npos);
  const std::string_view url(page.data() + src + 10, page.find('"', src + 10) - src - 10);
  EXPECT_TRUE(url.ends_with("&border=" + tail));
  EXPECT_EQ(std::count(url.begin(), url.end(), '&'), 10);
  EXPECT_EQ(std::count(url.begin(), url.end(), '='), 11);
}

TEST_F(OversizedBuilder, TenThousandFields) {
  const std::string request = ManyFields(10000) + "page=home&style=2";
  for (const CgiResult& result : {builder.Get(request), Post(request, std::to_string(request.size()))}) {
    ExpectWholePage(result, kBuilderEnd);
    EXPECT_NE(result.page.find("counter.exe?page=home&style=2\""), std::string::npos);
  }
}

// The error page for a body over the bound: the builder writes it alone,
// the viewer behind its page head; either way the run ends there.
void ExpectTooLarge(const CgiResult& result, const std::string& before, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.page.starts_with(before + "Content-type: text/html\r\n\r\n<html>")) << result.page;
  EXPECT_NE(result.page.find("\r\nPosted data too large!\r\n"), std::string::npos) << result.page;
  EXPECT_TRUE(result.page.ends_with("</center></td></tr></table></center></body></html>\r\n"))
      << result.page;
}

const std::string kViewerHead = testsupport::ViewerHead();

// An announced length over the bound is refused before anything is read:
// the body that follows it does not matter, and standard input need not
// even be open. At the bound the body is taken; and however much more
// arrives, nothing past the announced length is read.
TEST_F(OversizedViewer, BodyOverTheBound) {
  for (const char* length : {"8388609", "100000000", "1000000000", "2147483647"}) {
    ExpectTooLarge(Post("reqtype=viewlog", length), kViewerHead, length);
    auto closed = site.Run({{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", length}}, "", false);
    ExpectTooLarge(closed, kViewerHead, std::string("stdin closed, ") + length);
  }
  site.Put("counter.ini", "[MAIN]\nmaxpost=100\n");
  std::string body = "reqtype=viewlog&x=";
  body.resize(100, 'a');
  body += "&reqtype=ipselect" + std::string(kMegabyte, 'b');
  ExpectTooLarge(Post(body, "101"), kViewerHead, "101 over 100");
  for (const char* length : {"100", "15"}) {
    auto result = Post(body, length);
    ExpectWholePage(result, kViewerEnd);
    EXPECT_NE(result.page.find("192.0.2.7</a>"), std::string::npos) << length;
  }
}

TEST_F(OversizedBuilder, BodyOverTheBound) {
  for (const char* length : {"8388609", "100000000", "1000000000", "2147483647"}) {
    ExpectTooLarge(Post("page=home&style=2", length), "", length);
    auto env = builder.Env("POST");
    env["CONTENT_LENGTH"] = length;
    ExpectTooLarge(builder.site.Run(env, "", false), "", std::string("stdin closed, ") + length);
  }
  builder.site.Put("counter.ini", "[MAIN]\nmaxpost=100\n");
  std::string body = "page=home&style=2&x=";
  body.resize(100, 'a');
  body += "&style=3" + std::string(kMegabyte, 'b');
  ExpectTooLarge(Post(body, "101"), "", "101 over 100");
  for (const char* length : {"100", "17"}) {
    auto result = Post(body, length);
    ExpectWholePage(result, kBuilderEnd);
    EXPECT_NE(result.page.find("counter.exe?page=home&style=2\""), std::string::npos) << length;
  }
}

}  // namespace
