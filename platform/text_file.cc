#include "platform/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/byte_search.h"
#include "platform/failure.h"
#include "platform/file_lock.h"

namespace platform {

namespace {

[[noreturn]] void OpenFailure(const std::string& path, const std::string& why) {
  throw Failure("EFOpenError", "Cannot open file \"" + path + "\". " + why);
}

// Opens path read-only and takes a shared lock, waiting up to kLockWait.
void OpenLocked(const std::string& path, Descriptor& file) {
  file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file.fd < 0) OpenFailure(path, std::strerror(errno));
  if (!LockWithinWait(file.fd, LockKind::kShared))
    OpenFailure(path, errno == EWOULDBLOCK ? "The file is locked by another process."
                                           : std::strerror(errno));
}

[[noreturn]] void ReadFailure(const std::string& path) {
  throw Failure("EReadError", "Read error on \"" + path + "\". " + std::strerror(errno));
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void FeedLines(LineSplitter& s, std::string_view piece,
               const std::function<void(std::string_view)>& on_line) {
  size_t pos = 0;
  if (s.after_cr && !piece.empty()) {
    if (piece[0] == '\n') pos = 1;
    s.after_cr = false;
  }
  LineEnds ends(piece, pos);
  for (size_t end = ends.Next(); end < piece.size(); end = ends.Next()) {
    if (end < pos) continue;  // the LF of a CR LF
    if (s.partial.empty()) {
      on_line(piece.substr(pos, end - pos));
    } else {
      s.partial.append(piece.substr(pos, end - pos));
      on_line(s.partial);
      s.partial.clear();
    }
    s.any = false;
    pos = end + 1;
    if (piece[end] == '\r') {
      if (pos < piece.size()) {
        if (piece[pos] == '\n') ++pos;
      } else {
        s.after_cr = true;
      }
    }
  }
  // The bytes after the last line end start the next line.
  if (pos < piece.size()) {
    s.partial.append(piece.substr(pos));
    s.any = true;
  }
}

void FinishLines(LineSplitter& s, const std::function<void(std::string_view)>& on_line) {
  if (s.any) on_line(s.partial);
  s.partial.clear();
  s.any = false;
  s.after_cr = false;
}

std::vector<std::string> SplitLines(std::string_view text, bool nul_ends_text) {
  if (nul_ends_text) text = text.substr(0, text.find('\0'));
  std::vector<std::string> lines;
  LineSplitter splitter;
  auto keep = [&lines](std::string_view line) { lines.emplace_back(line); };
  FeedLines(splitter, text, keep);
  FinishLines(splitter, keep);
  return lines;
}

std::vector<std::string> LoadLines(const std::string& path, bool nul_ends_text) {
  Descriptor file;
  OpenLocked(path, file);
  std::string text;
  if (!ReadAll(file.fd, text)) ReadFailure(path);
  return SplitLines(text, nul_ends_text);
}

LineStream OpenLineStream(const std::string& path) {
  Descriptor file;
  OpenLocked(path, file);
  struct stat st;
  if (::fstat(file.fd, &st) != 0) OpenFailure(path, std::strerror(errno));
  ::flock(file.fd, LOCK_UN);
  LineStream stream;
  stream.file = std::move(file);
  stream.size = st.st_size;
  stream.path = path;
  return stream;
}

namespace {

// Where the whole lines of a block read from a file end: after its last
// line end, unless that is a CR in the block's last byte, whose LF may come
// with the next read. 0 when the block holds no whole line.
size_t WholeLinesEnd(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] != '\n' && text[end - 1] != '\r') --end;
  if (end == text.size() && end > 0 && text[end - 1] == '\r') {
    --end;
    while (end > 0 && text[end - 1] != '\n' && text[end - 1] != '\r') --end;
  }
  return end;
}

}  // namespace

void ForEachLineBlock(LineStream& file, const std::function<void(std::string_view)>& on_block) {
  ForEachLineBlock(file, 0, file.size, on_block);
}

void ForEachLineBlock(const LineStream& file, long long begin, long long end,
                      const std::function<void(std::string_view)>& on_block) {
  // Left uninitialised: zeroing it cost more than reading a small file. It
  // grows only for a line longer than itself.
  size_t capacity = 256 * 1024;
  std::unique_ptr<char[]> buffer(new char[capacity]);
  size_t held = 0;  // the start of a line carried over from the last read
  off_t done = begin;
  for (;;) {
    if (held == capacity) {
      std::unique_ptr<char[]> larger(new char[capacity * 2]);
      std::memcpy(larger.get(), buffer.get(), held);
      buffer = std::move(larger);
      capacity *= 2;
    }
    const size_t want = static_cast<size_t>(std::min<off_t>(static_cast<off_t>(capacity - held), end - done));
    ssize_t n = want == 0 ? 0 : ::pread(file.file.fd, buffer.get() + held, want, done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ReadFailure(file.path);
    const std::string_view text(buffer.get(), held + static_cast<size_t>(n));
    if (n == 0) {
      if (!text.empty()) on_block(text);
      return;
    }
    done += n;
    const size_t end = WholeLinesEnd(text);
    if (end > 0) on_block(text.substr(0, end));
    held = text.size() - end;
    std::memmove(buffer.get(), buffer.get() + end, held);
  }
}

void ForEachLine(LineStream& file, const std::function<void(std::string_view)>& on_line) {
  ForEachLineBlock(file, [&on_line](std::string_view block) {
    LineCursor lines(block);
    for (std::string_view line; lines.Next(line);) on_line(line);
  });
}

void ForEachLine(const std::string& path, const std::function<void(std::string_view)>& on_line) {
  LineStream file = OpenLineStream(path);
  ForEachLine(file, on_line);
}

}  // namespace platform
