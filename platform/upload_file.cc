/*
 * Saves uploaded content to files that must not exist yet and removes them again. SaveNewFile
 * opens the file exclusively, writes the content in pieces of at most one MiB, retrying
 * interrupted writes, and checks the close as well. Every failure other than a taken name becomes
 * a Failure.
 */
#include "platform/upload_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/failure.h"

namespace platform {

namespace {

// A 3 MiB + 7 byte upload takes at least four write calls: three of 1 MiB and one of 7 bytes.
constexpr size_t kWritePiece = 1024 * 1024;

// Closes the file when a Failure is thrown out of SaveNewFile.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

bool NameTaken(const std::string& path) {
  struct stat info;
  // lstat does not follow a link, so a link that points nowhere still counts as taken.
  return ::lstat(path.c_str(), &info) == 0;
}

bool SaveNewFile(const std::string& path, std::string_view bytes) {
  Descriptor file;
  // O_CREAT with O_EXCL fails with EEXIST for any existing entry, a dangling link included, so
  // existing content is never truncated.
  file.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (file.fd < 0) {
    if (errno == EEXIST) return false;
    throw Failure("EFCreateError", "Cannot create file \"" + path + "\". " + std::strerror(errno));
  }
  size_t done = 0;
  while (done < bytes.size()) {
    size_t piece = std::min(kWritePiece, bytes.size() - done);
    ssize_t n = ::write(file.fd, bytes.data() + done, piece);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes is a failure too; otherwise the loop would spin without progress.
    if (n <= 0)
      throw Failure("EWriteError", "Stream write error on \"" + path + "\". " +
                                       (n < 0 ? std::strerror(errno) : "Nothing written."));
    done += static_cast<size_t>(n);
  }
  // Errors that show up only at close are reported as write errors; the descriptor is cleared
  // first so the destructor does not close it twice.
  int closed = ::close(file.fd);
  file.fd = -1;
  if (closed != 0)
    throw Failure("EWriteError", "Stream write error on \"" + path + "\". " + std::strerror(errno));
  return true;
}

// The result of unlink is ignored, so a file that is already gone is not an error.
void RemoveSavedFile(const std::string& path) { ::unlink(path.c_str()); }

}  // namespace platform
