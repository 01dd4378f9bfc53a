// Markup and script put into every request field of both programs, into
// every field of the counter file, the page-reference file and the visit
// log, and into the builder's template values: the pages carry it only as
// text, never as an element, an attribute or a javascript: link.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "tests/program/page_markup.h"
#include "tests/program/tagbuilder_site.h"
#include "tests/support/cgi_site.h"

namespace {

using page_markup::Intrusions;
using testsupport::DayKey;
using testsupport::Site;

const std::string kFooter = "</BODY></HTML>\r\n";

// Each row tries a different way out of text, a quoted or an unquoted
// attribute value, or a URL.
const char* const kPayloads[] = {
    "<script>alert(1)</script>",
    "\"><script>alert(1)</script>",
    "'><img src=x onerror=alert(1)>",
    "\" onmouseover=\"alert(1)",
    "' onmouseover='alert(1)",
    "x onmouseover=alert(1) y",           // blanks end an unquoted value
    "javascript:alert(1)",
    "&lt;script&gt;alert(1)&lt;/script&gt;",  // entities stay text
    "&#60;svg onload=alert(1)&#62;",
    "<svg/onload=alert(1)>",
    "`onfocus=alert(1) autofocus `",
    "<!--<script>-->",
    "%3Cscript%3Ealert(1)%3C/script%3E",  // decoded once by the request, never twice
    "=&reqtype=viewlog&page=<b>",         // fields of its own in a query value
};

// Every byte of text percent-encoded, so the program sees it as it is.
std::string Encoded(const std::string& text) {
  std::string encoded;
  for (unsigned char c : text) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02X", c);
    encoded += hex;
  }
  return encoded;
}

const std::set<std::string> kViewerElements = {"html", "body", "br",   "center", "font", "table", "tr",
                                               "td",   "b",    "a",    "p",      "img",  "h1"};

struct HostileViewer : ::testing::TestWithParam<const char*> {
  Site site{STATSBOARD_BIN};

  // The payload in every field of the three data files. The page address
  // gets a "/" first: it is the site owner's link, and the page links to
  // whatever address it names.
  void PutDataFiles(const std::string& p) {
    site.Put("counter.txt", p + "=5\r\nhome=" + p + "\r\nnews=3\r\n");
    site.Put("PageRefs.txt", p + "=/" + p + "\r\nhome=/" + p + "\r\nnews=/news.html\r\n");
    const std::string today = DayKey(0), yesterday = DayKey(1);
    site.Put("counter.log", yesterday + "120000 " + p + ";" + p + ";\r\n" +
                                today + "093000 home;" + p + ";\r\n" +
                                today + "093001 " + p + ";192.0.2.7;\r\n" +
                                p + "\r\n" +
                                today + p + "\r\n" +
                                today + "0930" + p + ";" + p + "\r\n");
  }

  void ExpectOnlyText(const std::string& query) {
    auto result = site.Get(query);
    SCOPED_TRACE(query);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.page.ends_with(kFooter)) << result.page;
    EXPECT_EQ(Intrusions(result.page, kViewerElements), "") << result.page;
  }
};

TEST_P(HostileViewer, EveryRequestFieldAndDataFieldStaysText) {
  const std::string p = GetParam();
  PutDataFiles(p);
  const std::string e = Encoded(p);
  // Every field at once, for every report; then each field alone, as the
  // one value the report shows.
  for (const char* reqtype : {"", "viewlog", "daterange", "ipselect", "daystat"})
    ExpectOnlyText(std::string("reqtype=") + reqtype + "&startdate=" + e + "&enddate=" + e +
                   "&ipaddr=" + e + "&day=" + e);
  ExpectOnlyText("reqtype=" + e);
  ExpectOnlyText("reqtype=ipselect&ipaddr=" + e);
  ExpectOnlyText("reqtype=ipselect&ipaddr='" + p + "'");  // the viewer's quoted value
  ExpectOnlyText("reqtype=daystat&day=" + e);
  ExpectOnlyText("reqtype=daterange&startdate=" + e);
  ExpectOnlyText("reqtype=daterange&startdate=0&enddate=" + e);
  ExpectOnlyText("reqtype=daterange");
  ExpectOnlyText("reqtype=viewlog");
}

TEST_P(HostileViewer, ScriptNameStaysInItsLink) {
  PutDataFiles("home");
  auto result = site.Run({{"REQUEST_METHOD", "GET"},
                          {"QUERY_STRING", "reqtype=viewlog"},
                          {"SCRIPT_NAME", std::string("/cgi-bin/") + GetParam()}});
  EXPECT_TRUE(result.page.ends_with(kFooter)) << result.page;
  EXPECT_EQ(Intrusions(result.page, kViewerElements), "") << result.page;
}

INSTANTIATE_TEST_SUITE_P(Payloads, HostileViewer, ::testing::ValuesIn(kPayloads));

const std::set<std::string> kBuilderElements = {
    "!doctype", "html",   "head",  "meta",  "title", "style", "body",   "h1",     "h2",
    "form",     "fieldset", "legend", "div", "label", "input", "select", "option", "span",
    "button",   "p",      "b",     "center", "img",  "br",    "blockquote", "font", "noscript"};

// The page without the template's own script (its Copy button), the one
// script the builder's page may hold; lines end in CR LF on the page.
std::string WithoutOwnScript(std::string page, const std::string& form_template) {
  size_t start = form_template.find("<script>");
  size_t end = form_template.find("</script>");
  if (start == std::string::npos || end == std::string::npos) return page;
  std::string own;
  for (char c : form_template.substr(start, end + 9 - start)) own += c == '\n' ? "\r\n" : std::string(1, c);
  size_t at = page.find(own);
  if (at != std::string::npos) page.erase(at, own.size());
  return page;
}

const char* const kBuilderFields[] = {"page", "style",  "charlength", "leadingchar", "bmp",     "face",
                                      "ptsize", "textcolor", "bold", "align", "bgcolor", "border"};

struct HostileBuilder : ::testing::TestWithParam<const char*> {
  tagbuilder_test::BuilderSite builder;
  HostileBuilder() {
    builder.site.Put("counter/buildcounter.htm", testsupport::ReadFile(SITE_FORM_TEMPLATE));
  }

  void ExpectOnlyText(const std::string& query) {
    auto result = builder.Get(query);
    SCOPED_TRACE(query);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.page.ends_with("</html>\r\n")) << result.page;
    EXPECT_EQ(Intrusions(WithoutOwnScript(result.page, testsupport::ReadFile(SITE_FORM_TEMPLATE)),
                         kBuilderElements),
              "")
        << result.page;
  }
};

TEST_P(HostileBuilder, EveryFieldStaysText) {
  const std::string e = Encoded(GetParam());
  std::string all;
  for (const char* field : kBuilderFields) {
    all += std::string(all.empty() ? "" : "&") + field + "=" + e;
    ExpectOnlyText(std::string(field) + "=" + e);
  }
  ExpectOnlyText(all);
  ExpectOnlyText("style=0&" + all);  // the font fields go into the tag only with style 0
}

TEST_P(HostileBuilder, ScriptNameStaysInTheCounterUrl) {
  auto env = builder.Env("GET", std::string("/cgi-bin/") + GetParam() + "/build.exe");
  env["QUERY_STRING"] = "page=home";
  auto result = builder.site.Run(env);
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.page.ends_with("</html>\r\n")) << result.page;
  EXPECT_EQ(Intrusions(WithoutOwnScript(result.page, testsupport::ReadFile(SITE_FORM_TEMPLATE)), kBuilderElements),
            "")
      << result.page;
}

INSTANTIATE_TEST_SUITE_P(Payloads, HostileBuilder, ::testing::ValuesIn(kPayloads));

// Anyone who can install a font names its family; the face list shows the
// name as text, and a plain name beside it byte for byte.
TEST(HostileFontName, FamilyNameStaysText) {
  tagbuilder_test::BuilderSite builder;
  builder.NameFamilies({"&lt;/select&gt;&lt;img src=x onerror=alert(1)&gt;"},
                       {"A&amp;B &quot;x&apos;", "Times New Roman"});
  builder.site.Put("counter/buildcounter.htm", "<select>%%face</select>");
  auto result = builder.Get("face=times+new+roman");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.page,
            "Content-type: text/html\r\n\r\n<select>"
            "<option>&lt;/select&gt;&lt;img src=x onerror=alert(1)&gt;\r\n"
            "<option>A&amp;B &quot;x&#39;\r\n"
            "<option selected>Times New Roman\r\n"
            "</select>\r\n");
}

}  // namespace
