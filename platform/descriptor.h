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

// What tells one open file from another (device and inode), and its
// length.
struct FileStat {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
};

// The identity of the open file; nothing when fstat fails.
std::optional<FileStat> StatOf(int fd);

// Reads up to length bytes at offset into out (fewer at the end of the
// file), leaving the file position alone.
bool ReadAt(int fd, uint64_t offset, size_t length, std::string& out);

// Writes all of bytes at offset, leaving the file position alone.
bool WriteAt(int fd, uint64_t offset, std::string_view bytes);

}  // namespace platform
