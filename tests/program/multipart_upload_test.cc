// Multipart posts to both programs run as a web server runs them: where the
// files go, what stays untouched, and how a bad body or a missing folder
// ends the run.
#include <filesystem>
#include <gtest/gtest.h>

#include "tests/support/cgi_site.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::Site;

const std::string kType = "multipart/form-data; boundary=AaB03x";

std::string FilePart(const std::string& content) {
  return "--AaB03x\r\n"
         "Content-Disposition: form-data; name=\"upload\"; filename=\"C:\\Docs\\Photo.JPG\"\r\n"
         "Content-Type: image/jpeg\r\n"
         "\r\n" + content + "\r\n";
}

const std::string kFieldAndClosing =
    "--AaB03x\r\nContent-Disposition: form-data; name=\"reqtype\"\r\n\r\nviewlog\r\n--AaB03x--\r\n";

testsupport::CgiResult Post(const Site& site, const std::string& body,
                            const std::string& type = kType) {
  return site.Run({{"REQUEST_METHOD", "POST"},
                   {"CONTENT_LENGTH", std::to_string(body.size())},
                   {"CONTENT_TYPE", type},
                   {"SCRIPT_NAME", "/cgi-bin/program"}},
                  body);
}

TEST(MultipartUpload, BuilderSavesEachFileUnderTheNextFreeName) {
  Site site(TAGBUILDER_BIN);
  site.Put("temp/~cgifile.001", "saved by an earlier run");
  std::string second(70000, '-');
  second.back() = 'x';
  auto result = Post(site, FilePart("first\r\n--\r\n-") + FilePart(second) + kFieldAndClosing);
  EXPECT_EQ(result.status, 0) << result.page;
  EXPECT_EQ(ReadFile(site.Path("temp/~cgifile.001")), "saved by an earlier run");
  EXPECT_EQ(ReadFile(site.Path("temp/~cgifile.002")), "first\r\n--\r\n-");
  EXPECT_EQ(ReadFile(site.Path("temp/~cgifile.003")), second);
  EXPECT_FALSE(fs::exists(site.Path("temp/~cgifile.004")));
}

// Nothing of the page is written when the builder fails to save: the
// answer is a status 500 in plain text, and the line goes to the server's
// error log as well.
TEST(MultipartUpload, BuilderWithoutTempFolderAnswersStatus500) {
  Site site(TAGBUILDER_BIN);
  auto result = Post(site, FilePart("content") + kFieldAndClosing);
  EXPECT_EQ(result.status, 1);
  const std::string head =
      "Status: 500 Internal Server Error\r\nContent-type: text/plain\r\n\r\n";
  ASSERT_TRUE(result.page.starts_with(head)) << result.page;
  const std::string line = result.page.substr(head.size());
  EXPECT_TRUE(line.starts_with("EFCreateError: Cannot create file \"")) << line;
  EXPECT_NE(line.find("//temp/~cgifile.001\""), std::string::npos) << line;
  EXPECT_EQ(line.find("\r\n"), line.size() - 2) << line;
  EXPECT_EQ(result.errors, line.substr(0, line.size() - 2) + "\n");
}

// The viewer's uploads go to the folder "temp" at the root, which a test
// must not make; where it is missing the run shows the path it wanted
// behind the page head it has written already.
TEST(MultipartUpload, ViewerSavesBelowTheRootTempFolder) {
  if (fs::exists("/temp")) GTEST_SKIP() << "/temp exists on this machine";
  Site site(STATSBOARD_BIN);
  auto result = Post(site, FilePart("content") + kFieldAndClosing);
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(result.page.starts_with("Content-type: text/html\r\n\r\n<HTML>")) << result.page;
  const std::string line = "EFCreateError: Cannot create file \"/temp/~cgifile.001\". ";
  EXPECT_NE(result.page.find("\r\n" + line), std::string::npos) << result.page;
  EXPECT_TRUE(result.errors.starts_with(line)) << result.errors;
}

TEST(MultipartUpload, ViewerTakesFieldsFromAMultipartPost) {
  Site site(STATSBOARD_BIN);
  auto result = Post(site, kFieldAndClosing);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.page.find("Mime encoding error!"), std::string::npos) << result.page;
  // reqtype=viewlog chose the whole log, which this site does not have.
  EXPECT_NE(result.page.find("\r\nNo Log File!\r\n"), std::string::npos) << result.page;
  const std::string end = "</BODY></HTML>\r\n";
  EXPECT_EQ(result.page.substr(result.page.size() - end.size()), end);
}

// The error page of a body that breaks a bound on its files.
void ExpectBoundPage(const testsupport::CgiResult& result, const std::string& message) {
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.page.find("Content-type: text/html\r\n\r\n<html>"), std::string::npos);
  EXPECT_NE(result.page.find("\r\n" + message + "\r\n"), std::string::npos) << result.page;
}

// A body may bring at most maxuploads files of at most maxupload bytes
// each (20 and 2 MiB unless counter.ini says otherwise). A body that breaks
// either gets the error page and leaves no file behind, also of the files
// it brought before; files of earlier runs stay. Within both bounds every
// file is saved.
TEST(MultipartUpload, BuilderBoundsOnFiles) {
  struct Case {
    const char* what;
    std::string ini;
    int files;
    std::string content, message;
  };
  const Case cases[] = {
      {"21 files", "", 21, "", "Too many files posted!"},
      {"a file over 2 MiB", "", 2, std::string(2 * 1024 * 1024 + 1, 'x'), "Posted file too large!"},
      {"3 files over maxuploads=2", "maxuploads=2\n", 3, "x", "Too many files posted!"},
      {"files over maxupload=10", "maxupload=10\n", 2, "01234567890", "Posted file too large!"},
  };
  Site site(TAGBUILDER_BIN);
  site.Put("temp/~cgifile.001", "saved by an earlier run");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    site.Put("counter.ini", "[MAIN]\n" + c.ini);
    std::string body = FilePart("small");  // within every bound
    for (int i = 1; i < c.files; ++i) body += FilePart(c.content);
    ExpectBoundPage(Post(site, body + kFieldAndClosing), c.message);
    EXPECT_EQ(std::distance(fs::directory_iterator(site.Path("temp")), {}), 1);
  }
  EXPECT_EQ(ReadFile(site.Path("temp/~cgifile.001")), "saved by an earlier run");

  site.Put("counter.ini", "[MAIN]\nmaxuploads=2\nmaxupload=10\n");
  site.Put("counter/buildcounter.htm", "%%page");
  auto result = Post(site, FilePart("0123456789") + FilePart("") + kFieldAndClosing);
  EXPECT_EQ(result.page, "Content-type: text/html\r\n\r\nsample\r\n");
  EXPECT_EQ(ReadFile(site.Path("temp/~cgifile.002")), "0123456789");
  EXPECT_TRUE(fs::exists(site.Path("temp/~cgifile.003")));
}

// The viewer's files would go to the root's "temp" folder; these bodies
// break a bound with their first file, so nothing is saved anywhere.
TEST(MultipartUpload, ViewerBoundsOnFiles) {
  Site site(STATSBOARD_BIN);
  site.Put("counter.ini", "[MAIN]\nmaxuploads=0\n");
  ExpectBoundPage(Post(site, FilePart("x") + kFieldAndClosing), "Too many files posted!");
  site.Put("counter.ini", "[MAIN]\nmaxupload=3\n");
  ExpectBoundPage(Post(site, FilePart("four") + kFieldAndClosing), "Posted file too large!");
}

TEST(MultipartUpload, BodiesThatDoNotFitShowTheErrorPage) {
  struct Case {
    const char* what;
    std::string body, type;
  };
  const Case cases[] = {
      {"empty body", "", kType},
      {"text before the first delimiter", "preamble\r\n" + kFieldAndClosing, kType},
      {"quoted boundary", kFieldAndClosing, "multipart/form-data; boundary=\"AaB03x\""},
      {"no delimiter after the file", FilePart("content"), kType},
  };
  for (const char* program : {TAGBUILDER_BIN, STATSBOARD_BIN}) {
    Site site(program);
    fs::create_directory(site.Path("temp"));
    for (const Case& c : cases) {
      auto result = Post(site, c.body, c.type);
      EXPECT_EQ(result.status, 0) << program << ": " << c.what;
      EXPECT_NE(result.page.find("Content-type: text/html\r\n\r\n<html>"), std::string::npos)
          << program << ": " << c.what;
      EXPECT_NE(result.page.find("\r\nMime encoding error!\r\n"), std::string::npos)
          << program << ": " << c.what;
      EXPECT_EQ(result.page.find("</BODY></HTML>"), std::string::npos) << program << ": " << c.what;
    }
    EXPECT_TRUE(fs::is_empty(site.Path("temp"))) << program;
  }
}

}  // namespace
