// The builder's ways out without its page: a missing template, a request
// that cannot be read, and a template that cannot be opened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "tests/program/tagbuilder_site.h"

namespace {

using tagbuilder_test::BuilderSite;

// The builder's error page, after its header, for a message.
std::string ErrorPage(const std::string& message, const std::string& subject) {
  // The message fills the body, and the subject goes into the mailto link's subject. Callers pass
  // the subject already percent-encoded, with spaces as %20.
  return "Content-type: text/html\r\n"
         "\r\n"
         "<html><body bgcolor=\"#FFFFFF\" text=\"#000080\" link=\"#0000FF\" vlink=\"#800080\" \r\n"
         "alink=\"#FF0000\"><br><br><center><table width=400 border=1><tr><td><center>\r\n"
         "<img vspace=20 src=\"../images/zandero.gif\" width=66 height=66 \r\n"
         "border=1 alt=\"Zandero Logo\"><br><br><font face=Verdana,Arial,\r\n"
         "Helvetica,Helv size=+2 color=#000080>Sorry An Error Has Occured!\r\n"
         "</font></h1><br><font face=Verdana,Arial,Helvetica,Helv size=-1 \r\n"
         "color=#000080>Error Message: \r\n" +
         message +
         "\r\n"
         "<br><br>Hit the back button of your browser and try again.<br>\r\n"
         "<a href=\"mailto:webmaster@localhost?subject=CGI%20Error-" +
         subject +
         "\">\r\n"
         "Contact us</a>, if the problem persists.<br>\r\n"
         "<br>&nbsp;<br></center></td></tr></table></center></body></html>\r\n";
}

TEST(BuilderErrors, MissingTemplate) {
  BuilderSite b;
  // The default template is counter/buildcounter.htm under the site directory. The error names its
  // absolute path, followed by " Could not be found!".
  const std::string path = b.site.dir + "/counter/buildcounter.htm";
  auto result = b.Get("page=home");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.page, ErrorPage(path + " Could not be found!", path + "%20Could%20not%20be%20found!"));

  // A directory is no template either.
  b.site.Put("counter/buildcounter.htm/x", "");
  EXPECT_EQ(b.Get("").page, result.page);
}

TEST(BuilderErrors, EmptyBuildfileValue) {
  BuilderSite b;
  b.site.Put("counter/buildcounter.htm", "%%page");
  // The template exists at the default path, yet an empty buildfile value leaves the path empty.
  // The message therefore starts with the space, and no fallback to the default path happens.
  b.site.Put("counter.ini", "[MAIN]\nbuildfile=\n");
  auto result = b.Get("");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.page, ErrorPage(" Could not be found!", "%20Could%20not%20be%20found!"));
}

TEST(BuilderErrors, UnreadableRequestGivesOnlyTheToolkitsPage) {
  BuilderSite b;
  // With stdin closed and ten bytes announced, the output is only the error page: no template text
  // follows it.
  auto env = b.Env("POST");
  env["CONTENT_LENGTH"] = "10";
  auto result = b.site.Run(env, "", /*stdin_open=*/false);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.page,
            ErrorPage("Standard input handle missing!", "Standard%20input%20handle%20missing!"));
}

// The template is opened before anything is written, so the failure has a
// status 500 head of its own.
TEST(BuilderErrors, TemplateThatCannotBeOpenedAnswersStatus500) {
  BuilderSite b;
  b.site.Put("counter/buildcounter.htm", "%%page\n");
  // The exclusive lock makes the builder's open fail, so the run ends with status 1.
  int fd = ::open(b.site.Path("counter/buildcounter.htm").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  auto result = b.Get("");
  ::close(fd);
  EXPECT_EQ(result.status, 1);
  const std::string head =
      "Status: 500 Internal Server Error\r\nContent-type: text/plain\r\n\r\n";
  ASSERT_TRUE(result.page.starts_with(head)) << result.page;
  const std::string line = result.page.substr(head.size());
  EXPECT_TRUE(line.starts_with("EFOpenError: ")) << line;
  EXPECT_EQ(line.find("\r\n"), line.size() - 2) << line;
  // The same failure line reaches stderr, ending in "\n" where the page has "\r\n".
  EXPECT_EQ(result.errors, line.substr(0, line.size() - 2) + "\n");
}

}  // namespace
