// The byte forms the summary file is written in: fixed-size little-endian
// numbers, varints, and a reader that remembers whether it ran short.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace dashboard {

inline void PutU32(std::string& out, uint32_t value) {
  char bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
  out.append(bytes, 4);
}

inline void PutU64(std::string& out, uint64_t value) {
  char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
  out.append(bytes, 8);
}

inline constexpr size_t kMaxVarint = 10;

// Writes the varint at to and returns the end of it.
inline char* WriteVarint(char* to, uint64_t value) {
  while (value >= 0x80) {
    *to++ = static_cast<char>((value & 0x7f) | 0x80);
    value >>= 7;
  }
  *to++ = static_cast<char>(value);
  return to;
}

// Appends to a string through a buffer of its own, so that the many small
// writes of a record cost a few stores each rather than an append each.
class BufferedWriter {
 public:
  explicit BufferedWriter(std::string& out) : out_(out) {}
  BufferedWriter(const BufferedWriter&) = delete;
  BufferedWriter& operator=(const BufferedWriter&) = delete;
  ~BufferedWriter() { Flush(); }

  void Varint(uint64_t value) {
    Room(kMaxVarint);
    end_ = WriteVarint(end_, value);
  }
  void U32(uint32_t value) {
    Room(4);
    for (int i = 0; i < 4; ++i) *end_++ = static_cast<char>(value >> (8 * i));
  }
  void Bytes(std::string_view bytes) {
    if (bytes.size() > sizeof buffer_ / 2) {
      Flush();
      out_.append(bytes);
      return;
    }
    Room(bytes.size());
    std::memcpy(end_, bytes.data(), bytes.size());
    end_ += bytes.size();
  }
  void Flush() {
    out_.append(buffer_, static_cast<size_t>(end_ - buffer_));
    end_ = buffer_;
  }

 private:
  void Room(size_t size) {
    if (static_cast<size_t>(buffer_ + sizeof buffer_ - end_) < size) Flush();
  }

  std::string& out_;
  char buffer_[2048];
  char* end_ = buffer_;
};

struct Reader {
  std::string_view text;
  bool ok = true;
  uint64_t Take(int size) {
    if (text.size() < static_cast<size_t>(size)) {
      ok = false;
      text = {};
      return 0;
    }
    uint64_t value = 0;
    for (int i = 0; i < size; ++i) value |= uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
    text.remove_prefix(static_cast<size_t>(size));
    return value;
  }
  uint32_t U32() { return static_cast<uint32_t>(Take(4)); }
  uint64_t U64() { return Take(8); }
  uint64_t Varint() {
    uint64_t value = 0;
    for (int shift = 0; shift < 64 && !text.empty(); shift += 7) {
      const uint64_t byte = static_cast<unsigned char>(text[0]);
      text.remove_prefix(1);
      value |= (byte & 0x7f) << shift;
      if (!(byte & 0x80)) return value;
    }
    ok = false;
    text = {};
    return 0;
  }
  std::string_view Bytes(uint64_t size) {
    if (text.size() < size) {
      ok = false;
      text = {};
      return {};
    }
    std::string_view bytes = text.substr(0, size);
    text.remove_prefix(size);
    return bytes;
  }
};

}  // namespace dashboard
