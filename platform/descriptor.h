// An open file descriptor that closes itself, and the two loops through
// which the tree reads and writes descriptors: a read may return less than
// asked and a write may take less than given, and either may be
// interrupted by a signal; both loops go on until the end or a real error.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct Descriptor {
  int fd = -1;
  Descriptor() = default;
  explicit Descriptor(int open_fd) : fd(open_fd) {}
  Descriptor(Descriptor&& other) noexcept;
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor();
};

// Closes the descriptor now; false when the close reports an error (a
// write that the system had deferred may fail only here).
bool Close(Descriptor& file);

// Writes all of text. False, with errno set, when the descriptor stops
// taking bytes.
bool WriteAll(int fd, std::string_view text);

// Hands the bytes from the current position to on_piece, piece by piece,
// up to limit bytes or to the end when limit < 0. False, with errno set,
// on a read error; the pieces before it were handed on.
bool ReadPieces(int fd, long long limit, const std::function<void(std::string_view)>& on_piece);

// Appends everything from the current position to the end to text.
bool ReadAll(int fd, std::string& text);

// What tells one open file from another (device and inode), its length,
// and the times of its last write (modified) and of its last change of
// any kind (changed, which no program can set back), in nanoseconds.
struct FileStat {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t modified_ns = 0;
  int64_t changed_ns = 0;

  bool operator==(const FileStat&) const = default;
};

// The identity of the open file; nothing when fstat fails.
std::optional<FileStat> StatOf(int fd);

// Sets the open file's modified time one nanosecond (or the file system's
// smallest step) before the time its last write gave it, and gives its
// identity then. A file system stamps writes from a clock that moves in
// ticks of some milliseconds, so a second write within the tick would
// leave both times as they were; after the mark, any later write shows in
// them. Setting the time needs the file's owner: for anyone else the file
// keeps its times. Nothing when fstat fails.
std::optional<FileStat> MarkWritten(int fd);

// Reads up to length bytes at offset into out (fewer at the end of the
// file), leaving the file position alone.
bool ReadAt(int fd, uint64_t offset, size_t length, std::string& out);

// Writes all of bytes at offset, leaving the file position alone.
bool WriteAt(int fd, uint64_t offset, std::string_view bytes);

}  // namespace platform
