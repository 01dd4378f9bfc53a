/*
 * Speaks FastCGI to a program under test. The constructor binds a Unix socket beside the program
 * and forks it with that socket as its standard input. Request opens a new connection for each
 * call. The destructor stops the program and unlinks the socket file, so the same path can be
 * bound again.
 */
#include "tests/support/fastcgi_client.h"

#include <filesystem>
#include <signal.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Record types of the FastCGI protocol.
enum : unsigned char { kBeginRequest = 1, kEndRequest = 3, kParams = 4, kStdin = 5, kStdout = 6 };

sockaddr_un Address(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path needs a terminating zero byte, which the zero-filled address supplies.
  if (path.size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long");
  path.copy(address.sun_path, path.size());
  return address;
}

std::string Record(unsigned char type, const std::string& content) {
  // The header holds version 1, the type, request id 1, the content length big-endian, no padding
  // and a reserved byte.
  std::string record = {1, static_cast<char>(type), 0, 1, static_cast<char>(content.size() >> 8),
                        static_cast<char>(content.size() & 0xFF), 0, 0};
  return record + content;
}

std::string Length(size_t n) {
  // A length below 128 takes one byte; longer ones take four bytes, big-endian, with the top bit
  // set, so 300 becomes 80 00 01 2C.
  if (n < 128) return std::string(1, static_cast<char>(n));
  return {static_cast<char>((n >> 24) | 0x80), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
          static_cast<char>(n)};
}

bool ReadExactly(int fd, char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::read(fd, data, size);
    // Returns false on end of file or error, even after a partial read.
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

FastCgiApp::FastCgiApp(const std::string& program) {
  socket_path = std::filesystem::path(program).parent_path() / "app.sock";
  int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = Address(socket_path);
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 16) != 0)
    throw std::runtime_error("cannot listen on " + socket_path);
  pid = ::fork();
  if (pid == 0) {
    ::dup2(listener, 0);
    if (listener != 0) ::close(listener);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(listener);
}

FastCgiApp::~FastCgiApp() {
  if (pid > 0) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
  ::unlink(socket_path.c_str());
}

std::string FastCgiApp::Request(const std::map<std::string, std::string>& params) const {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = Address(socket_path);
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    throw std::runtime_error("cannot connect to " + socket_path);
  std::string pairs;
  for (const auto& [name, value] : params) pairs += Length(name.size()) + Length(value.size()) + name + value;
  // Role 1 asks for a responder, and flags 0 asks the application to close the connection when it
  // is done.
  std::string request = Record(kBeginRequest, std::string{0, 1, 0, 0, 0, 0, 0, 0});  // responder, close after
  // An empty params record ends the parameter stream, and an empty stdin record ends the body.
  request += Record(kParams, pairs) + Record(kParams, "") + Record(kStdin, "");
  if (::write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size()))
    throw std::runtime_error("cannot send the request");
  std::string output;
  char header[8];
  while (ReadExactly(fd, header, sizeof header)) {
    size_t length = (static_cast<unsigned char>(header[4]) << 8) | static_cast<unsigned char>(header[5]);
    // header[6] is the padding length; the padding is read so the next header lines up, then
    // dropped.
    std::string content(length + static_cast<unsigned char>(header[6]), '\0');
    if (!ReadExactly(fd, content.data(), content.size())) break;
    // Only stdout content is kept. Records of other types are read and discarded until the
    // end-request record or end of file.
    if (header[1] == kStdout) output += content.substr(0, length);
    if (header[1] == kEndRequest) break;
  }
  ::close(fd);
  return output;
}

}  // namespace testsupport
