// The index beside the counter file (its name with ".index" added), so
// that a hit reads and writes only its own page's line, however many pages
// the file holds.
//
// It holds a header, a progress record and a hash table. The header names
// the counter file it was built from (device, inode, size): the table is
// used only while the counter file is that file at that size, which a
// count changed in place keeps. Each slot of the table holds a page's hash
// and the offset of its line; a slot is only a hint, checked against the
// line it points at, and a page the table misses is looked for in the
// whole file. The index is built only for a file in the form the counter
// writes (every line non-empty and ending in CR LF), so a count changed in
// place leaves the file as a rewrite would.
//
// The progress record says how far the visit log has been counted into
// the counter file: all visits up to `counted`, and those up to `pending`
// too when the proof holds (the last hit's digits are in place, or the
// counter file is the replacement that the last hit wrote). A hit writes it
// after appending its log line and before changing the count, so a hit
// killed at any point leaves a record that tells whether its visit was
// counted. Header and record carry checksums; a damaged index is rebuilt
// and a damaged record is not trusted. The header starts with a format
// mark, changed whenever the layout, the page hash or the checksums
// change, so that an index of another format is rebuilt, never read.
//
// The file is in this machine's byte order: it is a cache that the counter
// rebuilds, never moved to another machine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/descriptor.h"

namespace counter {

inline constexpr char kIndexSuffix[] = ".index";
inline constexpr size_t kIndexHeaderSize = 128;
inline constexpr size_t kProgressOffset = 64;
inline constexpr size_t kSlotSize = 16;

struct LogProgress {
  enum class Proof : uint64_t {
    kNone,         // nothing pending: pending == counted
    kDigits,       // the count at `at` reads `value`
    kReplacement,  // the counter file is the one with device `value`, inode `at`
  };
  uint64_t log_device = 0;
  uint64_t log_inode = 0;
  uint64_t counted = 0;
  uint64_t pending = 0;
  Proof proof = Proof::kNone;
  uint64_t at = 0;
  uint64_t value = 0;
};

struct IndexHeader {
  platform::FileStat counter;
  uint64_t slots = 0;
  std::optional<LogProgress> progress;
};

// The 64-bit hash that places a page in the table (platform::HashBytes);
// never 0 (an empty slot).
uint64_t PageHash(std::string_view page);

// The whole index for the counter file text with that identity; nothing
// when the text is not in the form the counter writes.
std::optional<std::string> BuildIndex(std::string_view text, const platform::FileStat& counter,
                                      const LogProgress& progress);

// The header read from the first kIndexHeaderSize bytes; nothing when it
// is damaged. Its progress is missing when the record is damaged.
std::optional<IndexHeader> ParseIndexHeader(std::string_view bytes);

// The record's bytes, written at kProgressOffset.
std::string EncodeProgress(const LogProgress& progress);

// A slot's page hash and line offset, from its kSlotSize bytes; hash 0
// for an empty slot.
struct Slot {
  uint64_t hash = 0;
  uint64_t offset = 0;
};
Slot DecodeSlot(std::string_view bytes);

// A line as the counter writes it, read from its start: "page=digits" and
// CR LF, the digits without a leading zero. The count and where its digits
// start, counted from the line's start; nothing for any other line.
struct CountField {
  int64_t count = 0;
  size_t digits_at = 0;
  size_t digits = 0;
};
std::optional<CountField> ReadCountField(std::string_view line_start, std::string_view page);

}  // namespace counter
