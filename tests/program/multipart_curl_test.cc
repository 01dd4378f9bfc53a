// A multipart body from a real client: curl posts a form with a field and a
// binary file to a listener on the loopback address, and the builder is then
// run on exactly the bytes and the content type that curl sent.
#include <arpa/inet.h>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/cgi_site.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::Site;

struct Request {
  std::string content_type;
  std::string body;
};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The value of a header in a block of request headers, name ignoring case.
std::string HeaderValue(const std::string& headers, const std::string& name) {
  const std::string lower = Lower(headers);
  size_t at = lower.find("\r\n" + Lower(name) + ":");
  if (at == std::string::npos) return std::string();
  size_t start = headers.find_first_not_of(' ', at + name.size() + 3);
  return headers.substr(start, headers.find("\r\n", start) - start);
}

// Appends the next piece that arrives on fd, waiting at most 20 seconds;
// false when nothing more comes.
bool ReadMore(int fd, std::string& into) {
  pollfd ready{fd, POLLIN, 0};
  if (::poll(&ready, 1, 20000) != 1) return false;
  char buffer[65536];
  ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n <= 0) return false;
  into.append(buffer, static_cast<size_t>(n));
  return true;
}

// Listens on 127.0.0.1 at a port the system picks, has curl post the form
// to it, and returns the content type and body that curl sent.
Request CaptureCurlPost(const std::vector<std::string>& form) {
  Request request;
  int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener, 1) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ADD_FAILURE() << "cannot listen on 127.0.0.1";
    return request;
  }
  const std::string url =
      "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/cgi-bin/tagbuilder";

  std::vector<std::string> args = {"curl", "-sS", "--noproxy", "*", "--max-time", "20",
                                   "-H", "Expect:", "-o", "/dev/null"};
  for (const std::string& field : form) args.insert(args.end(), {"-F", field});
  args.push_back(url);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t curl = 0;
  if (::posix_spawnp(&curl, "curl", nullptr, nullptr, argv.data(), environ) != 0) {
    ADD_FAILURE() << "curl cannot be started";
    ::close(listener);
    return request;
  }

  pollfd incoming{listener, POLLIN, 0};
  int connection = ::poll(&incoming, 1, 20000) == 1 ? ::accept(listener, nullptr, nullptr) : -1;
  if (connection >= 0) {
    std::string received;
    size_t header_end;
    while ((header_end = received.find("\r\n\r\n")) == std::string::npos)
      if (!ReadMore(connection, received)) break;
    if (header_end != std::string::npos) {
      const std::string headers = "\r\n" + received.substr(0, header_end + 2);
      const size_t size = std::stoul("0" + HeaderValue(headers, "Content-Length"));
      request.content_type = HeaderValue(headers, "Content-Type");
      request.body = received.substr(header_end + 4);
      while (request.body.size() < size)
        if (!ReadMore(connection, request.body)) break;
      const std::string answer =
          "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      EXPECT_EQ(::write(connection, answer.data(), answer.size()),
                static_cast<ssize_t>(answer.size()));
    }
    ::close(connection);
  }
  ::close(listener);
  int status = 0;
  ::waitpid(curl, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "curl status " << status;
  return request;
}

// Every byte value, line ends and runs of "-" in every arrangement that
// might be taken for the end of the part, and random bytes; the last byte
// is a "-".
std::string BinaryContent() {
  std::string content;
  for (int i = 0; i < 256; ++i) content += static_cast<char>(i);
  content += "\r\n--\r\n\r\n----\n--\r--";
  std::mt19937 random(7);
  for (int i = 0; i < 200000; ++i) content += static_cast<char>(random() % 256);
  content += "\r\n-";
  return content;
}

TEST(MultipartCurl, BuilderSavesTheFileThatCurlPosted) {
  Site site(TAGBUILDER_BIN);
  fs::create_directory(site.Path("temp"));
  const std::string content = BinaryContent();
  char folder[] = "/tmp/hc_curl_XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string file = std::string(folder) + "/Photo.JPG";
  std::ofstream(file, std::ios::binary) << content;

  Request request = CaptureCurlPost({"reqtype=viewlog", "upload=@" + file});
  fs::remove_all(folder);
  ASSERT_EQ(request.content_type.rfind("multipart/form-data; boundary=", 0), 0u)
      << request.content_type;
  ASSERT_NE(request.body.find(content), std::string::npos);

  auto result = site.Run({{"REQUEST_METHOD", "POST"},
                          {"CONTENT_LENGTH", std::to_string(request.body.size())},
                          {"CONTENT_TYPE", request.content_type},
                          {"SCRIPT_NAME", "/cgi-bin/tagbuilder"}},
                         request.body);
  EXPECT_EQ(result.status, 0) << result.page;
  EXPECT_EQ(result.page.find("Mime encoding error!"), std::string::npos);
  EXPECT_TRUE(ReadFile(site.Path("temp/~cgifile.001")) == content)
      << "the saved file differs from the posted one";
  EXPECT_FALSE(fs::exists(site.Path("temp/~cgifile.002")));
}

}  // namespace
