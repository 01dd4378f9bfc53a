#include "counter/count_files.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace counter {

namespace {

constexpr int64_t kMaxCount = INT32_MAX;

// An open descriptor that closes itself (and so drops its lock).
struct Descriptor {
  int fd = -1;
  explicit Descriptor(int f) : fd(f) {}
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
};

bool LockExclusive(int fd) {
  auto deadline = std::chrono::steady_clock::now() + kLockWait;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Optional blanks, optional sign, digits to the end; anything else is 0.
int64_t StoredCount(std::string_view text) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  if (i == text.size()) return 0;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), kMaxCount);
  }
  return negative ? 0 : value;
}

bool ReadAll(int fd, std::string& text) {
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    text.append(buffer, static_cast<size_t>(n));
  }
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Opens and exclusively locks the file that path names once the lock is
// held; -1 when that cannot be had.
int OpenLockedCounterFile(const std::string& path) {
  auto deadline = std::chrono::steady_clock::now() + kLockWait;
  while (std::chrono::steady_clock::now() < deadline) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    struct stat locked, named;
    if (LockExclusive(fd) && ::fstat(fd, &locked) == 0 && ::stat(path.c_str(), &named) == 0 &&
        locked.st_dev == named.st_dev && locked.st_ino == named.st_ino)
      return fd;
    ::close(fd);  // replaced while we waited: lock the new one
  }
  return -1;
}

// Writes text to a new file beside path and renames it over path.
bool ReplaceFile(const std::string& path, std::string_view text) {
  std::string temp = path + ".XXXXXX";
  Descriptor out(::mkstemp(temp.data()));
  if (out.fd < 0) return false;
  bool ok = ::fchmod(out.fd, 0644) == 0 && WriteAll(out.fd, text) && ::fsync(out.fd) == 0 &&
            ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace

std::string CountedText(std::string_view text, std::string_view page, int64_t& new_count) {
  std::string out;
  bool counted = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    if (line.empty()) continue;
    size_t equals = line.find('=');
    if (!counted && equals != std::string_view::npos && line.substr(0, equals) == page) {
      new_count = std::min(StoredCount(line.substr(equals + 1)) + 1, kMaxCount);
      counted = true;
      out.append(page).append("=").append(std::to_string(new_count));
    } else {
      out.append(line);
    }
    out.append("\r\n");
  }
  if (!counted) {
    new_count = 1;
    out.append(page).append("=1\r\n");
  }
  return out;
}

std::optional<int64_t> AddPageCount(const std::string& path, std::string_view page) {
  Descriptor file(OpenLockedCounterFile(path));
  if (file.fd < 0) return std::nullopt;
  std::string text;
  if (!ReadAll(file.fd, text)) return std::nullopt;
  int64_t count = 0;
  if (!ReplaceFile(path, CountedText(text, page, count))) return std::nullopt;
  return count;  // the lock goes with the old file's descriptor
}

std::string FormatVisitLine(std::time_t when, std::string_view page, std::string_view address) {
  std::tm local{};
  ::localtime_r(&when, &local);
  char stamp[16];
  std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
  std::string line = stamp;
  line.append(" ").append(page).append(";");
  for (char c : address)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) line += c;  // keeps the line whole
  return line + ";\r\n";
}

bool AppendVisit(const std::string& path, std::string_view line) {
  Descriptor log(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
  return log.fd >= 0 && LockExclusive(log.fd) && WriteAll(log.fd, line);
}

}  // namespace counter
