/*
 * Reads a whole file into a string only when the opened descriptor is a regular file no larger
 * than the bound. Type and size are checked with fstat on that same descriptor before any byte is
 * read.
 */
#include "platform/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/descriptor.h"

namespace platform {

bool ReadBoundedFile(const std::string& path, size_t max_bytes, std::string* content) {
  // O_NOFOLLOW refuses a final symbolic link, and O_NONBLOCK keeps the open from waiting for a
  // FIFO's writer.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file.fd < 0) return false;
  struct stat info;
  if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<size_t>(info.st_size) > max_bytes)
    return false;
  const size_t size = static_cast<size_t>(info.st_size);
  std::string text;
  // A file that shrinks after fstat gives a short read and false, and content is assigned only on
  // success.
  if (!ReadAt(file.fd, 0, size, text) || text.size() != size) return false;
  *content = std::move(text);
  return true;
}

}  // namespace platform
