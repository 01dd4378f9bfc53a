/*
 * Gives a LineStream's identity, raw byte ranges and its lines from any offset, each with its end
 * offset, so a reader can resume counting where it stopped. Failures on an open stream throw
 * Failure with kind EReadError and the errno text. The path-based helpers instead return false:
 * reading or mapping a whole file, and replacing a file through a temporary one named with the pid
 * and renamed over it.
 */
#include "platform/file_range.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/descriptor.h"
#include "platform/failure.h"
#include "platform/log_reader.h"

namespace platform {

namespace {

[[noreturn]] void ReadFailure(const std::string& path) {
  throw Failure("EReadError", "Read error on \"" + path + "\". " + std::strerror(errno));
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

void ForEachLineFrom(const LineStream& file, long long begin,
                     const std::function<bool(std::string_view, long long)>& on_line) {
  // Blocks stop at the size taken when the stream was opened, so bytes appended later are not seen
  // by this walk.
  ReadLineBlocks(file, begin, file.size, [&](std::string_view block, long long offset) {
    return ForEachLineOf(block, [&](std::string_view line, size_t start) {
      size_t end = start + line.size();
      // The end offset skips the line terminator: two bytes for CR LF, one for a lone CR or LF,
      // none for a last line without one. For "ab\r\ncd" the ends are 4 and 6.
      if (end < block.size()) end += block[end] == '\r' && end + 1 < block.size() && block[end + 1] == '\n' ? 2 : 1;
      return on_line(line, offset + static_cast<long long>(end));
    });
  });
}

MappedFile::~MappedFile() {
  if (data) ::munmap(const_cast<char*>(data), size);
}

bool MapFile(const std::string& path, MappedFile* file) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.fd < 0) return false;
  struct stat st;
  // An empty file is refused because a zero-length mmap fails; a non-regular file has no usable
  // size to map.
  if (::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return false;
  // MAP_POPULATE reads the pages in now; the mapping stays valid after the Descriptor closes fd on
  // return.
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
  // A file that shrinks between fstat and the read comes back short and gives false.
  return ReadAt(file.fd, 0, size, *text) && text->size() == size;
}

bool ReplaceFile(const std::string& path, std::string_view text) {
  return ReplaceFile(path, std::vector<std::string_view>{text});
}

bool ReplaceFile(const std::string& path, const std::vector<std::string_view>& pieces) {
  // The pid suffix keeps two processes that replace the same file from sharing one temporary file.
  const std::string temporary = path + ".tmp" + std::to_string(::getpid());
  // Not through a link someone left at the temporary name.
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  for (size_t i = 0; ok && i < pieces.size(); ++i) ok = WriteAll(fd, pieces[i]);
  // Close is always called, even after a failed write, and its result counts, since a write error
  // can first show up at close.
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

bool DirectoryWritable(const std::string& directory) {
  // An empty directory means the current one; creating an entry needs both write and search
  // permission.
  return ::access(directory.empty() ? "." : directory.c_str(), W_OK | X_OK) == 0;
}

}  // namespace platform
