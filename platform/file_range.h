// Reading a growing file in parts, and replacing a small file whole.
//
// The visit log only grows at its end, so a reader that has counted its
// lines up to some offset can go on from there next time. For that it needs
// the file's identity (device and inode, to see a rotated log), any range of
// its bytes (to see that the counted part is unchanged), and its lines from
// an offset with the offset after each line. ReplaceFile writes a temporary
// file beside the target and renames it over, so that a reader sees the old
// file or the new one, never a part.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_file.h"

namespace platform {

struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
};
FileIdentity IdentityOf(const LineStream& file);

// Up to length bytes from offset; fewer at the end of the file.
std::string ReadRange(const LineStream& file, long long offset, size_t length);

// Calls on_line for each line from begin up to the size taken at the open,
// with the offset just after the line's end; stops when on_line returns
// false. CR LF, CR and LF end a line. A begin that falls between a CR and
// its LF gives one empty line first.
void ForEachLineFrom(const LineStream& file, long long begin,
                     const std::function<bool(std::string_view line, long long end)>& on_line);

// A file mapped for reading whole, unmapped when the struct goes.
struct MappedFile {
  const char* data = nullptr;
  size_t size = 0;
  MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();
  std::string_view View() const { return {data, size}; }
};
// False when the file cannot be mapped (missing, empty, not a file).
bool MapFile(const std::string& path, MappedFile* file);

// The whole file; false when it cannot be read (a missing file included).
bool ReadWholeFile(const std::string& path, std::string* text);

// Writes text, or the pieces one after another, to path by a temporary
// file renamed over it; false, leaving path as it was, when any step fails.
bool ReplaceFile(const std::string& path, std::string_view text);
bool ReplaceFile(const std::string& path, const std::vector<std::string_view>& pieces);

// Whether this process may create files in the directory.
bool DirectoryWritable(const std::string& directory);

}  // namespace platform
