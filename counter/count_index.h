// The index beside the counter file (its name with ".index" added), so
// that a hit reads and writes only its own page's line, however many pages
// the file holds.
//
// It holds a header, a progress record and a hash table. The header names
// the counter file the table was built from (device, inode, size). Each
// slot of the table holds a page's hash and the offset of its line; a slot
// is only a hint, checked against the line it points at, and a page the
// table misses is looked for in the whole file. The index is built only
// for a file in the form the counter writes (every line non-empty and
// ending in CR LF), so a count changed in place leaves the file as a
// rewrite would.
//
// The progress record says how far the visit log has been counted into
// the counter file, and for which counter file. A hit writes it after
// appending its log line and before changing the counter file, with
// `counted` (the log up to there is in the file as the hit found it),
// `pending` (the log up to the end of its own line) and `before` (the
// file as the hit found it); once the file holds the visit, `after` (the
// file as the hit left it) and `counted` = `pending`. The next hit then
// knows where it stands from the counter file alone:
//
//   - it is `after`: the file the index was written for, with the visits up
//     to `pending`;
//   - it is `before`: a hit was cut short before it changed the file, which
//     holds the visits up to `counted`; the log lines past that are
//     counted again;
//   - anything else: the owner's file (edited in place, saved through a new
//     file, a backup put back) or one that a hit cut short had already
//     changed. Either way its figures are the truth: the hit counts from
//     them, with no log line again, and a new index marks the whole log as
//     counted.
//
// "Is" means the same device, inode, size, modified time and changed time
// (platform::FileStat, to the nanosecond). A save through a new file (sed
// -i, an editor's rename, mv of a backup) brings another inode, or at
// least other times: the changed time, which no program can set back,
// moves with every write, rename, chmod or restore in place (cp -p of a
// backup brings back its modified time, not its changed time). A write in
// place within the same tick of the file system's clock as the counter's
// own would leave both times alone, so the counter marks each file it
// writes (platform::MarkWritten: the modified time one nanosecond before
// the tick): any later write sets it to the tick or later. The record is
// checked this way on every hit at a cost that does not grow with the file;
// a checksum of the file's text would tell the same only by reading all of
// it. The mark needs the file's owner: a counter file that the web
// server's user does not own keeps the tick's time, and an edit saved
// within milliseconds of a hit may then go unseen.
//
// An index restored from a backup names a file that is gone (the changed
// time at least has moved since), so it is rebuilt, never trusted. Header
// and record carry checksums; a damaged index is rebuilt and a damaged
// record is not trusted. The header starts with a format mark, changed
// whenever the layout, the page hash or the checksums change, so that an
// index of another format is rebuilt, never read.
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
inline constexpr size_t kIndexHeaderSize = 192;
inline constexpr size_t kProgressOffset = 64;
inline constexpr size_t kSlotSize = 16;

struct LogProgress {
  uint64_t log_device = 0;
  uint64_t log_inode = 0;
  uint64_t counted = 0;
  uint64_t pending = 0;
  platform::FileStat before;  // the counter file as the hit found it
  platform::FileStat after;   // as the hit left it; all 0 until then
};

struct IndexHeader {
  platform::FileStat counter;  // device, inode and size only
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
