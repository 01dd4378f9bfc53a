// The builder's page as a web server gets it: the template with every
// placeholder filled, byte for byte.
#include <gtest/gtest.h>

#include "tests/program/tagbuilder_site.h"

namespace {

using tagbuilder_test::BuilderSite;
using tagbuilder_test::FaceList;

// Every placeholder once, as a form would use them.
const char* const kTemplate =
    "<form>\n"
    "<input name=page value=\"%%page\"> <input name=style value=\"%%style\">\n"
    "<select name=face>%%face</select>\n"
    "ptsize %%ptsize textcolor %%textcolor bgcolor %%bgcolor\n"
    "<select name=bold>%%bold</select><select name=align>%%align</select>\n"
    "bmp %%bmp border %%border leadingchar %%leadingchar charlength %%charlength\n"
    "</form>\n"
    "<center>%%html\n";

// %%html becomes the counter image followed by its URL shown as escaped text. The shown form can
// hold a <br> that the real URL lacks, so callers pass both.
std::string Tag(const std::string& url, const std::string& shown) {
  return "<img src=\"" + url +
         "\"><br><blockquote></center><font face=verdana,arial,helv,helvetica size=-1"
         " color=#800000>&lt;img src=" +
         shown + "&gt;</font></blockquote>";
}

// Each test starts with kTemplate at the default template path.
struct BuilderPage : ::testing::Test {
  BuilderSite b;
  void SetUp() override { b.site.Put("counter/buildcounter.htm", kTemplate); }
};

TEST_F(BuilderPage, WorkedExample) {
  // The counter URL lists fields in a fixed order (page, charlength, face, ptsize, bold here), not
  // the request's order. "+6+" decodes to " 6 " and is trimmed to 6. Style 0 and the default align
  // stay out of the URL, and the URL keeps the script name's directory, /cgi-bin/.
  auto result = b.Get("page=home&face=Times+New+Roman&ptsize=12&bold=off&charlength=+6+");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.page,
            "Content-type: text/html\r\n"
            "\r\n"
            "<form>\r\n"
            "<input name=page value=\"home\"> <input name=style value=\"0\">\r\n"
            "<select name=face>" + FaceList("Times New Roman") + "</select>\r\n"
            "ptsize 12 textcolor  bgcolor \r\n"
            "<select name=bold><option>on<option selected>off</select>"
            "<select name=align><option selected>right<option>center<option>left</select>\r\n"
            "bmp  border  leadingchar  charlength 6\r\n"
            "</form>\r\n"
            "<center>" +
                Tag("/cgi-bin/counter.exe?page=home&charlength=6&face=Times+New+Roman&ptsize=12&bold=off",
                    "/cgi-bin/counter.exe?page=home&charlength=6&<br>face=Times+New+Roman&ptsize=12&bold=off") +
                "\r\n");
}

TEST_F(BuilderPage, RequestWithoutFields) {
  // Without fields, page defaults to "sample" and bold to on. A script name with no directory
  // gives a bare counter.exe URL.
  auto result = b.Get("", "build.exe");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.page,
            "Content-type: text/html\r\n"
            "\r\n"
            "<form>\r\n"
            "<input name=page value=\"sample\"> <input name=style value=\"0\">\r\n"
            "<select name=face>" + FaceList() + "</select>\r\n"
            "ptsize  textcolor  bgcolor \r\n"
            "<select name=bold><option selected>on<option>off</select>"
            "<select name=align><option selected>right<option>center<option>left</select>\r\n"
            "bmp  border  leadingchar  charlength \r\n"
            "</form>\r\n"
            "<center>" + Tag("counter.exe?page=sample", "counter.exe?page=sample") + "\r\n");
}

TEST_F(BuilderPage, AnotherStyleLeavesTheFontFieldsEmpty) {
  // With style 2, face, bold, align and bgcolor are dropped from both the form and the URL,
  // leaving their defaults shown, and style is appended last. "+0" becomes 0.
  auto result = b.Get("page=shop&style=2&face=zulu&bold=off&align=left&bgcolor=red&leadingchar=+0");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.page,
            "Content-type: text/html\r\n"
            "\r\n"
            "<form>\r\n"
            "<input name=page value=\"shop\"> <input name=style value=\"2\">\r\n"
            "<select name=face>" + FaceList() + "</select>\r\n"
            "ptsize  textcolor  bgcolor \r\n"
            "<select name=bold><option selected>on<option>off</select>"
            "<select name=align><option selected>right<option>center<option>left</select>\r\n"
            "bmp  border  leadingchar 0 charlength \r\n"
            "</form>\r\n"
            "<center>" +
                Tag("/cgi-bin/counter.exe?page=shop&leadingchar=0&style=2",
                    "/cgi-bin/counter.exe?page=shop&leadingchar=0&style=2") +
                "\r\n");
}

TEST_F(BuilderPage, PostedFormGivesTheSamePage) {
  // Posted and GET forms give the same page. ZULU selects the list's own spelling "zulu", Center
  // selects center, and %23 decodes to #.
  const std::string query = "page=home&face=ZULU&align=Center&textcolor=%23FF0000";
  auto env = b.Env("POST");
  env["CONTENT_LENGTH"] = std::to_string(query.size());
  auto posted = b.site.Run(env, query);
  EXPECT_EQ(posted.status, 0);
  EXPECT_EQ(posted.page, b.Get(query).page);
  EXPECT_NE(posted.page.find(FaceList("zulu")), std::string::npos) << posted.page;
  EXPECT_NE(posted.page.find("<option>right<option selected>center<option>left"), std::string::npos);
  EXPECT_NE(posted.page.find("textcolor #FF0000 "), std::string::npos);
}

TEST_F(BuilderPage, HostileValuesAreEscaped) {
  // Values are HTML-escaped in the form and percent-encoded in the URL. The literal %%html in
  // border stays as text, so inserted values are not scanned again for placeholders.
  auto result = b.Get(
      "page=%22%3E%3Cscript%3Ex%3C/script%3E&textcolor=%27+onmouseover%3D1&face=a%26b&border=%25%25html");
  EXPECT_EQ(result.status, 0);
  const std::string url =
      "/cgi-bin/counter.exe?page=%22%3E%3Cscript%3Ex%3C/script%3E&face=a%26b&textcolor=%27+onmouseover%3D1"
      "&border=%25%25html";
  EXPECT_EQ(result.page,
            "Content-type: text/html\r\n"
            "\r\n"
            "<form>\r\n"
            "<input name=page value=\"&quot;&gt;&lt;script&gt;x&lt;/script&gt;\"> "
            "<input name=style value=\"0\">\r\n"
            "<select name=face>" + FaceList() + "</select>\r\n"
            "ptsize  textcolor &#39; onmouseover=1 bgcolor \r\n"
            "<select name=bold><option selected>on<option>off</select>"
            "<select name=align><option selected>right<option>center<option>left</select>\r\n"
            "bmp  border %%html leadingchar  charlength \r\n"
            "</form>\r\n"
            "<center>" +
                Tag(url,
                    "/cgi-bin/counter.exe?page=%22%3E%3Cscript%3Ex%3C/script%3E&<br>"
                    "face=a%26b&textcolor=%27+onmouseover%3D1&border=%25%25html") +
                "\r\n");
}

TEST_F(BuilderPage, TemplatePathFromCounterIni) {
  b.site.Put("forms/mine.htm", "mine %%page\r\nend");
  b.site.Put("counter.ini", "[MAIN]\r\nbuildfile=forms/mine.htm\r\n");
  auto relative = b.Get("page=x");
  EXPECT_EQ(relative.status, 0);
  // The template's lone "\n" and its last unterminated line both come out ending in "\r\n".
  EXPECT_EQ(relative.page, "Content-type: text/html\r\n\r\nmine x\r\nend\r\n");

  // An absolute path works too, and the section and key match in any case, with spaces trimmed.
  b.site.Put("counter.ini", "[main]\r\nBUILDFILE = " + b.site.Path("forms/mine.htm") + "\r\n");
  EXPECT_EQ(b.Get("page=y").page, "Content-type: text/html\r\n\r\nmine y\r\nend\r\n");

  // Other keys leave the default.
  b.site.Put("counter.ini", "[MAIN]\r\nlogfile=counter.log\r\n");
  // 27 is the length of "Content-type: text/html\r\n\r\n", so the default template's first line
  // follows the header directly.
  EXPECT_EQ(b.Get("").page.find("<form>\r\n"), 27u);
}

}  // namespace
