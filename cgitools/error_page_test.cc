/*
 * Checks ShowErrorPage by the exact bytes it leaves in the fixture's out buffer. ErrorPage builds
 * a toolkit from settings with a given contact link and error template; TemplatePage adds a
 * template file under /tmp, written per test and removed in TearDown. The cases cover both modes,
 * placeholder replacement, a template without a placeholder, and the fall back to the built-in
 * page when the template cannot be used.
 */
#include "cgitools/error_page.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/failure.h"

namespace cgitools {
namespace {

// The built-in page above the message, each line ending in the CRLF that WriteLine adds.
const char* const kPageTop =
    "<html><body bgcolor=\"#FFFFFF\" text=\"#000080\" link=\"#0000FF\" vlink=\"#800080\" \r\n"
    "alink=\"#FF0000\"><br><br><center><table width=400 border=1><tr><td><center>\r\n"
    "<img vspace=20 src=\"../images/zandero.gif\" width=66 height=66 \r\n"
    "border=1 alt=\"Zandero Logo\"><br><br><font face=Verdana,Arial,\r\n"
    "Helvetica,Helv size=+2 color=#000080>Sorry An Error Has Occured!\r\n"
    "</font></h1><br><font face=Verdana,Arial,Helvetica,Helv size=-1 \r\n"
    "color=#000080>Error Message: \r\n";
const char* const kPageEnd =
    "<br>&nbsp;<br></center></td></tr></table></center></body></html>\r\n";

struct ErrorPage : ::testing::Test {
  platform::Output out;
  // A toolkit with the given contact link and error template.
  Toolkit With(ContactLink contact, std::string_view error_template = "default") {
    IntakeSettings settings;
    settings.contact = contact;
    settings.error_template = error_template;
    return Toolkit(settings, out);
  }
};

// The contact link is the caller's: here one broken over three lines
// around the subject, and one on a single line.
TEST_F(ErrorPage, PageWithHeaderAndALinkOverThreeLines) {
  // The two parts go before and after the subject; the \r\n inside them splits the link over three
  // output lines.
  Toolkit cgi = With({"<a href=mailto:webmaster@localhost?subject=CGI%20Error-\r\n",
                       "\r\n>Contact us</a>, if the problem persists.<br>"});
  // This mode writes the header and the page, then ends the run by throwing.
  EXPECT_THROW(ShowErrorPage(cgi, "Mime encoding error!", ErrorPageMode::kWithHeaderThenEnd),
               platform::EndOfRun);
  EXPECT_EQ(out.buffer,
            std::string("Content-type: text/html\r\n\r\n") + kPageTop +
                "Mime encoding error!\r\n"
                "<br><br>Hit the back button of your browser and try again.<br>\r\n"
                "<a href=mailto:webmaster@localhost?subject=CGI%20Error-\r\n"
                "Mime%20encoding%20error!\r\n"
                ">Contact us</a>, if the problem persists.<br>\r\n" +
                kPageEnd);
}

TEST_F(ErrorPage, PageWithoutHeaderReturnsWhenNotStopping) {
  Toolkit cgi = With({"<a href=\"mailto:webmaster@localhost?subject=CGI%20Error-",
                       "\">\r\nContact us</a>, if the problem persists.<br>"});
  // Returns normally; in the subject only blanks become %20, while quotes and angle brackets stay
  // as they are.
  ShowErrorPage(cgi, "x \"y\" <b>", ErrorPageMode::kPageOnly);
  EXPECT_EQ(out.buffer,
            std::string(kPageTop) +
                "x \"y\" <b>\r\n"
                "<br><br>Hit the back button of your browser and try again.<br>\r\n"
                "<a href=\"mailto:webmaster@localhost?subject=CGI%20Error-x%20\"y\"%20<b>\">\r\n"
                "Contact us</a>, if the problem persists.<br>\r\n" +
                kPageEnd);
}

struct TemplatePage : ErrorPage {
  // The process id keeps test runs in parallel from sharing one file.
  std::string path = "/tmp/hc_error_template_" + std::to_string(::getpid()) + ".htm";
  void TearDown() override { std::remove(path.c_str()); }
  void Write(const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
};

TEST_F(TemplatePage, FirstPlaceholderInAnyCaseIsReplaced) {
  Write("<p>%%MESSAGE%% and %%Message%%</p>\nlast");
  Toolkit cgi = With({}, path);
  ShowErrorPage(cgi, "one\ntwo", ErrorPageMode::kPageOnly);
  // The capitalised first placeholder is replaced and the second stays; the message's \n and the
  // template's \n both come out as CRLF, and the last line, which has no break, gets one.
  EXPECT_EQ(out.buffer, "<p>one\r\ntwo and %%Message%%</p>\r\nlast\r\n");
  // A template that worked stays set.
  EXPECT_EQ(cgi.error_template(), path);
}

TEST_F(TemplatePage, TemplateWithoutPlaceholderIsWrittenAsItIs) {
  Write("a\r\nb\r\n");
  Toolkit cgi = With({}, path);
  ShowErrorPage(cgi, "m", ErrorPageMode::kPageOnly);
  // A file whose lines already end in CRLF comes out unchanged, with no extra empty line.
  EXPECT_EQ(out.buffer, "a\r\nb\r\n");
}

TEST_F(TemplatePage, UnusableTemplateFallsBackForTheRestOfTheRun) {
  // A missing file, an empty name, "Default" (which is not "default", so it is tried as a file)
  // and a folder: each gives the built-in page and resets the template.
  for (std::string name : {path + ".missing", std::string(), std::string("Default"), std::string("/tmp")}) {
    out.buffer.clear();
    Toolkit cgi = With({}, name);
    ShowErrorPage(cgi, "m", ErrorPageMode::kPageOnly);
    EXPECT_EQ(out.buffer.rfind(kPageTop, 0), 0u) << name;
    EXPECT_EQ(cgi.error_template(), "default");
  }
  // A later page of the same run does not try the file again, even once
  // it is there.
  Toolkit cgi = With({}, path);
  // Removed so the first page falls back; the file written after it must not be used by the second
  // page.
  std::remove(path.c_str());
  ShowErrorPage(cgi, "m", ErrorPageMode::kPageOnly);
  Write("template");
  out.buffer.clear();
  ShowErrorPage(cgi, "m", ErrorPageMode::kPageOnly);
  EXPECT_EQ(out.buffer.rfind(kPageTop, 0), 0u);
}

}  // namespace
}  // namespace cgitools
