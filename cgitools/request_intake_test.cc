#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

#include "cgitools/toolkit.h"
#include "platform/directory.h"

namespace cgitools {
namespace {

// Runs ReadRequestData with the given CGI variables and a body delivered by
// a writer thread in pieces of `piece` bytes.
struct Intake : ::testing::Test {
  Toolkit cgi;
  void SetUp() override {
    for (const char* name : {"REQUEST_METHOD", "QUERY_STRING", "CONTENT_LENGTH", "CONTENT_TYPE"})
      ::unsetenv(name);
  }
  void TearDown() override { SetUp(); }

  // The request data, or the error page's message in angle brackets.
  std::string Read() {
    std::string data, error;
    if (ReadRequestData(cgi, data, error)) return data;
    EXPECT_EQ(data, "");
    return "<" + error + ">";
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
    cgi.input_fd = fds[0];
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
  cgi.input_fd = ::open("/dev/null", O_RDONLY);
  EXPECT_EQ(Read(), "<Mime encoding error!>");
  ::close(cgi.input_fd);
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
  cgi.limits.max_post = 20;
  size_t left = 0;
  EXPECT_EQ(Post("21", "reqtype=viewlog&x=123456", 4096, &left), "<Posted data too large!>");
  EXPECT_EQ(left, 24u);
  EXPECT_EQ(Post("100000000", "reqtype=viewlog", 4096, &left), "<Posted data too large!>");
  EXPECT_EQ(left, 15u);
  cgi.input_fd = 1000;  // not open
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
    cgi.input_fd = c.fd;
    EXPECT_EQ(Read(), std::string("<") + c.message + ">");
  }
  ::close(folder);
}

TEST(EnterScriptDir, StoresScriptNameAndEntersTheProgramDirectory) {
  const std::string saved = platform::CurrentDirectory();
  ASSERT_TRUE(platform::ChangeDirectory("/"));
  Toolkit cgi;
  ::setenv("SCRIPT_NAME", "/cgi-bin/build.exe", 1);
  const std::string entered = EnterScriptDir(cgi);
  EXPECT_EQ(cgi.script_name, "/cgi-bin/build.exe");
  EXPECT_EQ(entered, platform::ExecutableDirectory());
  EXPECT_EQ(platform::CurrentDirectory(), entered);

  ::unsetenv("SCRIPT_NAME");
  EnterScriptDir(cgi);
  EXPECT_EQ(cgi.script_name, "");
  ASSERT_TRUE(platform::ChangeDirectory(saved));
}

}  // namespace
}  // namespace cgitools
