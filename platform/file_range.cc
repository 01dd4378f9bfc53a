#include "platform/file_range.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/byte_search.h"
#include "platform/descriptor.h"
#include "platform/failure.h"

namespace platform {

namespace {

[[noreturn]] void ReadFailure(const std::string& path) {
  throw Failure("EReadError", "Read error on \"" + path + "\". " + std::strerror(errno));
}

ssize_t ReadPiece(const LineStream& file, char* buffer, size_t length, long long offset) {
  for (;;) {
    ssize_t n = ::pread(file.file.fd, buffer, length, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ReadFailure(file.path);
    return n;
  }
}

}  // namespace

FileIdentity IdentityOf(const LineStream& file) {
  struct stat st;
  if (::fstat(file.file.fd, &st) != 0) ReadFailure(file.path);
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

std::string ReadRange(const LineStream& file, long long offset, size_t length) {
  std::string text;
  if (!ReadAt(file.file.fd, static_cast<uint64_t>(offset), length, text)) ReadFailure(file.path);
  return text;
}

namespace {

// The halving stops when the part left is this short.
constexpr long long kNearEnough = 64 * 1024;
constexpr size_t kProbe = 4096;

// The start of the first line that starts after offset at, within kProbe
// bytes, and its first eight bytes as an ordered number (0 for a line
// shorter than that); false when there is none there.
bool LineAfter(const LineStream& file, long long at, long long& start, uint64_t& key) {
  const std::string bytes = ReadRange(file, at, kProbe);
  const size_t end = FindLineEnd(bytes, 0);
  size_t next = end + 1;
  if (next < bytes.size() && bytes[end] == '\r' && bytes[next] == '\n') ++next;
  if (next >= bytes.size()) return false;  // no line end, or the LF of a CR may follow
  start = at + static_cast<long long>(next);
  key = FindLineEnd(bytes, next) - next >= 8 ? OrderedEightBytes(bytes.data() + next) : 0;
  return true;
}

}  // namespace

long long StartOfKeysFrom(const LineStream& file, uint64_t key) {
  // low is 0 or a line start whose line is below key; a line at or above
  // key starts at high, or none starts between low and high.
  long long low = 0, high = file.size;
  while (high - low > kNearEnough) {
    const long long middle = low + (high - low) / 2;
    long long start;
    uint64_t found;
    if (!LineAfter(file, middle, start, found) || start >= high || found >= key) {
      high = middle;
    } else {
      low = start;
    }
  }
  return low;
}

void ForEachLineFrom(const LineStream& file, long long begin,
                     const std::function<bool(std::string_view, long long)>& on_line) {
  // The buffer starts small and doubles with each read: a reader that
  // stops after a line or two, or a short tail, needs only a little.
  size_t piece = 16 * 1024;
  std::unique_ptr<char[]> buffer(new char[piece]);
  std::string partial;   // a line cut by the end of a piece
  bool after_cr = false;  // the last piece ended in CR
  long long offset = begin;
  while (offset < file.size) {
    size_t want = static_cast<size_t>(std::min<long long>(file.size - offset, static_cast<long long>(piece)));
    ssize_t n = ReadPiece(file, buffer.get(), want, offset);
    if (n == 0) break;
    const char* data = buffer.get();
    size_t size = static_cast<size_t>(n), pos = 0;
    if (after_cr) {
      if (data[0] == '\n') pos = 1;
      after_cr = false;
    }
    while (pos < size) {
      const char* lf = static_cast<const char*>(std::memchr(data + pos, '\n', size - pos));
      size_t stop = lf ? static_cast<size_t>(lf - data) : size;
      const char* cr = static_cast<const char*>(std::memchr(data + pos, '\r', stop - pos));
      size_t end = cr ? static_cast<size_t>(cr - data) : stop;
      if (end == size) {
        partial.append(data + pos, size - pos);
        pos = size;
        break;
      }
      size_t next = end + 1;
      if (data[end] == '\r') {
        if (next < size && data[next] == '\n') ++next;
        else if (next == size) after_cr = true;
      }
      std::string_view line(data + pos, end - pos);
      if (!partial.empty()) {
        partial.append(line);
        line = partial;
      }
      bool go_on = on_line(line, offset + static_cast<long long>(next));
      partial.clear();
      if (!go_on) return;
      pos = next;
    }
    offset += n;
    if (piece < 256 * 1024) {
      piece *= 2;
      buffer.reset(new char[piece]);
    }
  }
  if (!partial.empty()) on_line(partial, offset);
}

MappedFile::~MappedFile() {
  if (data) ::munmap(const_cast<char*>(data), size);
}

bool MapFile(const std::string& path, MappedFile* file) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.fd < 0) return false;
  struct stat st;
  if (::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return false;
  void* data = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd.fd, 0);
  if (data == MAP_FAILED) return false;
  file->data = static_cast<const char*>(data);
  file->size = static_cast<size_t>(st.st_size);
  return true;
}

bool ReadWholeFile(const std::string& path, std::string* text) {
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.fd < 0) return false;
  text->clear();
  struct stat st;
  if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const size_t size = static_cast<size_t>(st.st_size);
  return ReadAt(file.fd, 0, size, *text) && text->size() == size;
}

bool ReplaceFile(const std::string& path, std::string_view text) {
  return ReplaceFile(path, std::vector<std::string_view>{text});
}

bool ReplaceFile(const std::string& path, const std::vector<std::string_view>& pieces) {
  const std::string temporary = path + ".tmp" + std::to_string(::getpid());
  // Not through a link someone left at the temporary name.
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  for (size_t i = 0; ok && i < pieces.size(); ++i) ok = WriteAll(fd, pieces[i]);
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

bool DirectoryWritable(const std::string& directory) {
  return ::access(directory.empty() ? "." : directory.c_str(), W_OK | X_OK) == 0;
}

}  // namespace platform
