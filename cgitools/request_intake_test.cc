#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

#include "cgitools/toolkit.h"
#include "platform/directory.h"
#include "platform/failure.h"
#include "tests/support/temp_dir.h"

namespace cgitools {
namespace {

constexpr std::string_view kErrorPageStart = "Content-type: text/html\r\n\r\n<html>";
constexpr std::string_view kMessageMark = "Error Message: \r\n";

// Runs the intake in a fresh program directory with the given CGI
// variables and a body delivered by a writer thread in pieces of `piece`
// bytes.
struct Intake : ::testing::Test {
  testsupport::TempDir dir;
  const std::string saved_dir = platform::CurrentDirectory();
  IntakeSettings settings;
  platform::Output out;
  int input_fd = 0;

  void SetUp() override {
    for (const char* name :
         {"REQUEST_METHOD", "QUERY_STRING", "CONTENT_LENGTH", "CONTENT_TYPE", "SCRIPT_NAME"})
      ::unsetenv(name);
  }
  void TearDown() override {
    SetUp();
    EXPECT_TRUE(platform::ChangeDirectory(saved_dir));
  }

  // The request data, or the error page's message in angle brackets after
  // checking that the page is the whole answer and the run ends.
  std::string Read(const BeforeRequestData& before_data = nullptr) {
    out.buffer.clear();
    Toolkit cgi(settings, out, input_fd);
    try {
      const Request request = cgi.TakeRequestIn(dir.path, before_data);
      EXPECT_EQ(out.buffer, "");
      return request.data;
    } catch (const platform::EndOfRun&) {
      if (!before_data) EXPECT_EQ(out.buffer.rfind(kErrorPageStart, 0), 0u) << out.buffer;
      const size_t at = out.buffer.find(kMessageMark) + kMessageMark.size();
      return "<" + out.buffer.substr(at, out.buffer.find("\r\n", at) - at) + ">";
    }
  }

  std::string Post(const char* length, const std::string& body, size_t piece = 4096,
                   size_t* reads = nullptr) {
    ::setenv("REQUEST_METHOD", "POST", 1);
    if (length) ::setenv("CONTENT_LENGTH", length, 1);
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    std::thread writer([&] {
      for (size_t done = 0; done < body.size(); done += piece) {
        size_t n = std::min(piece, body.size() - done);
        EXPECT_EQ(::write(fds[1], body.data() + done, n), static_cast<ssize_t>(n));
        if (piece < 4096) std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      ::close(fds[1]);
    });
    input_fd = fds[0];
    std::string data = Read();
    writer.join();
    if (reads) {  // what is left unread in the pipe
      char rest[65536];
      ssize_t n = ::read(fds[0], rest, sizeof rest);
      *reads = n > 0 ? static_cast<size_t>(n) : 0;
    }
    ::close(fds[0]);
    return data;
  }
};

TEST_F(Intake, MethodSelectsTheSource) {
  ::setenv("REQUEST_METHOD", "GET", 1);
  EXPECT_EQ(Read(), "");
  ::setenv("QUERY_STRING", "reqtype=ipselect&ipaddr=10.1.2.3", 1);
  EXPECT_EQ(Read(), "reqtype=ipselect&ipaddr=10.1.2.3");
  for (const char* method : {"get", "HEAD", "PUT"}) {
    ::setenv("REQUEST_METHOD", method, 1);
    EXPECT_EQ(Read(), "fromcmdline") << method;
  }
  ::unsetenv("REQUEST_METHOD");
  EXPECT_EQ(Read(), "fromcmdline");
}

// The directory is entered first, and the request tells where it is and
// how the program was called; without a directory to give, the intake
// enters the executable's own.
TEST_F(Intake, EntersTheProgramDirectoryAndKeepsTheScriptName) {
  ::setenv("SCRIPT_NAME", "/cgi-bin/build.exe", 1);
  Toolkit cgi(settings, out);
  Request request = cgi.TakeRequestIn(dir.path);
  const std::string entered = platform::CurrentDirectory();
  EXPECT_EQ(entered, std::filesystem::canonical(dir.path).string());
  EXPECT_EQ(request.program_dir, entered + "/");
  EXPECT_EQ(request.script_name, "/cgi-bin/build.exe");
  EXPECT_EQ(request.data, "fromcmdline");

  ::unsetenv("SCRIPT_NAME");
  request = cgi.TakeRequest();
  EXPECT_EQ(request.program_dir, platform::ExecutableDirectory() + "/");
  EXPECT_EQ(platform::CurrentDirectory(), platform::ExecutableDirectory());
  EXPECT_EQ(request.script_name, "");
}

// Each bound is read from counter.ini in the program directory; a key that
// is absent or not a whole number from 0 up keeps the program's default.
TEST_F(Intake, BoundsComeFromCounterIni) {
  settings.limits = {100, 3, 50};
  const struct {
    const char* ini;  // nullptr: no counter.ini
    RequestLimits limits;
  } cases[] = {
      {nullptr, {100, 3, 50}},
      {"[MAIN]\r\nmaxpost=20\r\nmaxuploads=0\r\nmaxupload=7\r\n", {20, 0, 7}},
      {"[main]\n MaxPost = 21 \n", {21, 3, 50}},
      {"[MAIN]\r\nmaxpost=-1\r\nmaxuploads=abc\r\nmaxupload=\r\n", {100, 3, 50}},
      {"[OTHER]\r\nmaxpost=20\r\n", {100, 3, 50}},
      {"[MAIN]\r\nmaxpost=99999999999\r\n", {100, 3, 50}},  // beyond 32 bits
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir.File("counter.ini"));
    if (c.ini) testsupport::WriteFile(dir.File("counter.ini"), c.ini);
    Toolkit cgi(settings, out);
    EXPECT_EQ(cgi.limits().max_post, 100u);  // the defaults until the intake
    cgi.TakeRequestIn(dir.path);
    EXPECT_EQ(cgi.limits().max_post, c.limits.max_post) << (c.ini ? c.ini : "none");
    EXPECT_EQ(cgi.limits().max_uploads, c.limits.max_uploads) << (c.ini ? c.ini : "none");
    EXPECT_EQ(cgi.limits().max_upload, c.limits.max_upload) << (c.ini ? c.ini : "none");
  }
}

// What the program does before the request is read comes after the
// directory is entered and before the error page, which follows it.
TEST_F(Intake, BeforeRequestDataRunsBetweenDirectoryAndRequest) {
  testsupport::WriteFile(dir.File("counter.ini"), "[MAIN]\r\nmaxpost=4\r\n");
  ::setenv("REQUEST_METHOD", "POST", 1);
  ::setenv("CONTENT_LENGTH", "5", 1);
  std::string seen_dir;
  EXPECT_EQ(Read([&](const Request& begun) {
              seen_dir = begun.program_dir;
              EXPECT_EQ(begun.program_dir, platform::CurrentDirectory() + "/");
              EXPECT_EQ(begun.data, "");
              platform::WriteLine(out, "head");
            }),
            "<Posted data too large!>");  // the page after the line is checked below
  EXPECT_EQ(out.buffer.rfind(std::string("head\r\n") + "Content-type: text/html\r\n\r\n<html>", 0), 0u);
  EXPECT_EQ(seen_dir, platform::CurrentDirectory() + "/");
}

TEST_F(Intake, PostBodyIsTakenUnchanged) {
  EXPECT_EQ(Post("15", "reqtype=viewlog"), "reqtype=viewlog");
  EXPECT_EQ(Post("0", ""), "");
  EXPECT_EQ(Post("3", "a%2B+b"), "a%2");
}

TEST_F(Intake, MultipartBodyIsDecoded) {
  const std::string body =
      "--AaB03x\r\nContent-Disposition: form-data; name=\"ReqType\"\r\n\r\nviewlog\r\n"
      "--AaB03x--\r\n";
  ::setenv("CONTENT_TYPE", "multipart/form-data; boundary=AaB03x", 1);
  EXPECT_EQ(Post(std::to_string(body.size()).c_str(), body), "reqtype=viewlog&");
  ::setenv("CONTENT_LENGTH", "0", 1);
  input_fd = ::open("/dev/null", O_RDONLY);
  EXPECT_EQ(Read(), "<Mime encoding error!>");
  ::close(input_fd);
}

// A multipart body's files go to "temp" below the program directory, or
// to the folder "temp" at the root, as the program says.
TEST_F(Intake, UploadsGoWhereTheProgramSays) {
  const std::string body =
      "--AaB03x\r\nContent-Disposition: form-data; name=\"f\"; filename=\"A.txt\"\r\n"
      "Content-Type: text/plain\r\n\r\nfile text\r\n--AaB03x--\r\n";
  ::setenv("CONTENT_TYPE", "multipart/form-data; boundary=AaB03x", 1);
  std::filesystem::create_directory(dir.File("temp"));
  settings.uploads = UploadFolder::kBelowProgramDirectory;
  EXPECT_EQ(Post(std::to_string(body.size()).c_str(), body), "filename=a.txt&");
  EXPECT_EQ(testsupport::ReadFile(dir.File("temp/~cgifile.001")), "file text");

  if (std::filesystem::exists("/temp")) GTEST_SKIP() << "/temp exists on this machine";
  settings.uploads = UploadFolder::kAtFileSystemRoot;
  testsupport::WriteFile(dir.File("body"), body);
  input_fd = ::open(dir.File("body").c_str(), O_RDONLY);
  try {
    Read();
    ADD_FAILURE() << "no failure";
  } catch (const platform::Failure& failure) {
    EXPECT_EQ(failure.kind, "EFCreateError");
    EXPECT_NE(std::string(failure.what()).find("\"/temp/~cgifile.001\""), std::string::npos);
  }
  ::close(input_fd);
}

TEST_F(Intake, BadContentLengthLeavesStdinUnread) {
  for (const char* length : {static_cast<const char*>(nullptr), "", "abc", "-5", "0x10", "12 "}) {
    size_t left = 0;
    EXPECT_EQ(Post(length, "reqtype=viewlog", 4096, &left), "") << (length ? length : "unset");
    EXPECT_EQ(left, 15u) << (length ? length : "unset");
    ::unsetenv("CONTENT_LENGTH");
  }
}

TEST_F(Intake, BodyInSmallPiecesIsCollectedWhole) {
  std::string body(10000, 'x');
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
  EXPECT_EQ(Post("10000", body, 1000), body);
  EXPECT_EQ(Post("10000", body, 7), body);
}

TEST_F(Intake, InputThatEndsEarlyGivesWhatArrived) {
  EXPECT_EQ(Post("8388608", "reqtype=viewlog"), "reqtype=viewlog");
}

// The announced length is held against the bound before anything is read:
// over it the input stays unread, even when it is not open at all. Within
// it nothing past the announced length is read, however much follows.
TEST_F(Intake, BodyOverTheBoundIsRefusedUnread) {
  testsupport::WriteFile(dir.File("counter.ini"), "[MAIN]\r\nmaxpost=20\r\n");
  size_t left = 0;
  EXPECT_EQ(Post("21", "reqtype=viewlog&x=123456", 4096, &left), "<Posted data too large!>");
  EXPECT_EQ(left, 24u);
  EXPECT_EQ(Post("100000000", "reqtype=viewlog", 4096, &left), "<Posted data too large!>");
  EXPECT_EQ(left, 15u);
  input_fd = 1000;  // not open
  EXPECT_EQ(Read(), "<Posted data too large!>");

  EXPECT_EQ(Post("20", "reqtype=viewlog&x=123456", 4096, &left), "reqtype=viewlog&x=12");
  EXPECT_EQ(left, 4u);
  EXPECT_EQ(Post("15", "reqtype=viewlog" + std::string(30000, 'x'), 4096, &left), "reqtype=viewlog");
}

// Standard input that is not open, and standard input whose read fails (a
// folder can be opened but not read), each give their own message.
TEST_F(Intake, UnusableStandardInputGivesItsMessage) {
  const int folder = ::open("/", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  const struct {
    int fd;
    const char* message;
  } cases[] = {
      {1000, "Standard input handle missing!"},  // not open
      {folder, "Can not read posted data!"},
  };
  ::setenv("REQUEST_METHOD", "POST", 1);
  ::setenv("CONTENT_LENGTH", "5", 1);
  for (const auto& c : cases) {
    input_fd = c.fd;
    EXPECT_EQ(Read(), std::string("<") + c.message + ">");
  }
  ::close(folder);
}

}  // namespace
}  // namespace cgitools
