#include "platform/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// The first CR or LF at or after pos, or the end of text. Log lines are
// short and many, so both characters are looked for in one pass, sixteen
// bytes at a time where SSE2 is there.
size_t FindLineEnd(std::string_view text, size_t pos) {
#ifdef __SSE2__
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; pos + 16 <= text.size(); pos += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + pos));
    unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
    if (mask != 0) return pos + static_cast<size_t>(__builtin_ctz(mask));
  }
#endif
  while (pos < text.size() && text[pos] != '\r' && text[pos] != '\n') ++pos;
  return pos;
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
  while (pos < piece.size()) {
    size_t end = FindLineEnd(piece, pos);
    if (end == piece.size()) {
      s.partial.append(piece.substr(pos));
      s.any = true;
      return;
    }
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

void ForEachLine(LineStream& file, const std::function<void(std::string_view)>& on_line) {
  if (::lseek(file.file.fd, 0, SEEK_SET) != 0) ReadFailure(file.path);
  LineSplitter splitter;
  if (!ReadPieces(file.file.fd, file.size,
                  [&](std::string_view piece) { FeedLines(splitter, piece, on_line); }))
    ReadFailure(file.path);
  FinishLines(splitter, on_line);
}

void ForEachLine(const std::string& path, const std::function<void(std::string_view)>& on_line) {
  LineStream file = OpenLineStream(path);
  ForEachLine(file, on_line);
}

}  // namespace platform
