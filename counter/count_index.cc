/*
 * Builds and reads the index file that maps each page of the counter file to the start of its
 * line. BuildIndex checks that the text is in CR LF form and hashes each line's page name with
 * PageHash. It then lays out a header (format mark, counter identity, slot count, checksum), the
 * progress record from EncodeProgress at kProgressOffset, and a linearly probed table of kSlotSize
 * slots. ParseIndexHeader trusts the header only if the mark and its checksum hold, and the record
 * only if the record's own checksum holds. DecodeSlot reads one slot, and ReadCountField checks a
 * line against a page and locates its digits.
 */
#include "counter/count_index.h"

#include <climits>
#include <cstring>
#include <vector>

#include "platform/hash.h"

namespace counter {

namespace {

// The format mark. "HCINDEX1" indexes placed pages by another hash and
// carry other checksums, "HCINDEX2" ones a record of another layout; they
// are not read, so the next hit rebuilds them.
constexpr char kMagic[8] = {'H', 'C', 'I', 'N', 'D', 'E', 'X', '3'};
// Five 8-byte fields (the mark, device, inode, size, slots) end at byte 40, where the header
// checksum over bytes 0..39 sits.
constexpr size_t kHeaderFields = 40;    // magic, device, inode, size, slots
constexpr size_t kStatFields = 5;
// Four plain fields plus two stats of kStatFields each, at 8 bytes: 8 * 14 = 112 bytes, with the
// record checksum following at 112.
constexpr size_t kProgressFields = 8 * (4 + 2 * kStatFields);  // the fields of LogProgress
// 64 + 112 + 8 = 184, which fits the 192-byte header, so the table never overlaps the record.
static_assert(kProgressOffset + kProgressFields + 8 <= kIndexHeaderSize);

// Raw bytes in this machine's order; Get reads them back through memcpy, so no aligned read is
// needed, but the caller must supply at least at + 8 bytes.
void Put(std::string& out, uint64_t value) { out.append(reinterpret_cast<const char*>(&value), 8); }

uint64_t Get(std::string_view bytes, size_t at) {
  uint64_t value;
  std::memcpy(&value, bytes.data() + at, 8);
  return value;
}

void PutStat(std::string& out, const platform::FileStat& stat) {
  for (uint64_t field : {stat.device, stat.inode, stat.size, static_cast<uint64_t>(stat.modified_ns),
                         static_cast<uint64_t>(stat.changed_ns)})
    Put(out, field);
}

// Reads the fields in PutStat's order; the times go through uint64_t, so a negative time such as
// -5 round-trips.
platform::FileStat GetStat(std::string_view bytes, size_t at) {
  return {Get(bytes, at), Get(bytes, at + 8), Get(bytes, at + 16), static_cast<int64_t>(Get(bytes, at + 24)),
          static_cast<int64_t>(Get(bytes, at + 32))};
}

// Enough slots that probes stay short: at least twice the pages.
uint64_t SlotsFor(size_t pages) {
  // A power of two lets a hash pick its slot with a mask, and at most half-full means probing
  // always meets an empty slot: 100 pages give 16, 32, 64, 128, 256, since 128 < 200.
  uint64_t slots = 16;
  while (slots < 2 * pages) slots *= 2;
  return slots;
}

}  // namespace

uint64_t PageHash(std::string_view page) {
  const uint64_t hash = platform::HashBytes(page);
  // 0 marks an empty slot, so a hash of 0 is stored as 1; sharing a value with real hash 1 is
  // harmless because slots are only hints.
  return hash == 0 ? 1 : hash;
}

std::optional<std::string> BuildIndex(std::string_view text, const platform::FileStat& counter,
                                      const LogProgress& progress) {
  struct Line {
    uint64_t hash;
    uint64_t offset;
  };
  std::vector<Line> lines;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find_first_of("\r\n", pos);
    // Rejects an empty line (end == pos), a last line with no ending (npos), and a lone CR or LF:
    // in "home=12\nnews=3\r\n" the first break is "\n" at 7, and "\nn" is not "\r\n".
    if (end == pos || end == std::string_view::npos || text.compare(end, 2, "\r\n") != 0) return std::nullopt;
    std::string_view line = text.substr(pos, end - pos);
    size_t equals = line.find('=');
    // Lines without '=' keep their place in the file but get no slot; the hash covers only the
    // text before the first '='.
    if (equals != std::string_view::npos) lines.push_back({PageHash(line.substr(0, equals)), pos});
    pos = end + 2;
  }
  const uint64_t slots = SlotsFor(lines.size());
  std::string index;
  index.append(kMagic, sizeof kMagic);
  Put(index, counter.device);
  Put(index, counter.inode);
  Put(index, counter.size);
  Put(index, slots);
  Put(index, platform::HashBytes(index));
  index.resize(kProgressOffset, '\0');
  index += EncodeProgress(progress);
  index.resize(kIndexHeaderSize, '\0');
  std::string table(slots * kSlotSize, '\0');
  // In file order, so the first line of a page comes first on its probe.
  for (const Line& line : lines) {
    // Probing starts at the hash's low bits and wraps around the table; a later line of the same
    // page lands further along the chain.
    uint64_t i = line.hash & (slots - 1);
    while (Get(table, i * kSlotSize) != 0) i = (i + 1) & (slots - 1);
    std::memcpy(table.data() + i * kSlotSize, &line.hash, 8);
    std::memcpy(table.data() + i * kSlotSize + 8, &line.offset, 8);
  }
  // The result is kIndexHeaderSize + slots * kSlotSize bytes, e.g. 192 + 256 * 16.
  return index + table;
}

std::optional<IndexHeader> ParseIndexHeader(std::string_view bytes) {
  // Too short, another mark or a failed checksum all refuse the whole index.
  if (bytes.size() < kIndexHeaderSize || bytes.substr(0, sizeof kMagic) != std::string_view(kMagic, sizeof kMagic) ||
      Get(bytes, kHeaderFields) != platform::HashBytes(bytes.substr(0, kHeaderFields)))
    return std::nullopt;
  IndexHeader header;
  // Only device, inode and size are stored; the times stay at their defaults.
  header.counter = {Get(bytes, 8), Get(bytes, 16), Get(bytes, 24)};
  header.slots = Get(bytes, 32);
  // Anything SlotsFor could not have produced is refused, since probing masks with slots - 1.
  if (header.slots < 16 || (header.slots & (header.slots - 1)) != 0) return std::nullopt;
  std::string_view record = bytes.substr(kProgressOffset, kProgressFields + 8);
  // A failed record checksum leaves progress empty while the header is still returned; before
  // starts at 32 and after at 32 + 40.
  if (Get(record, kProgressFields) == platform::HashBytes(record.substr(0, kProgressFields)))
    header.progress = LogProgress{Get(record, 0), Get(record, 8), Get(record, 16), Get(record, 24),
                                  GetStat(record, 32), GetStat(record, 32 + 8 * kStatFields)};
  return header;
}

std::string EncodeProgress(const LogProgress& progress) {
  std::string record;
  for (uint64_t field : {progress.log_device, progress.log_inode, progress.counted, progress.pending})
    Put(record, field);
  PutStat(record, progress.before);
  PutStat(record, progress.after);
  Put(record, platform::HashBytes(record));
  return record;
}

Slot DecodeSlot(std::string_view bytes) { return {Get(bytes, 0), Get(bytes, 8)}; }

// Expects a line's start with its CR LF; text after the CR LF is ignored.
std::optional<CountField> ReadCountField(std::string_view line_start, std::string_view page) {
  // The page must be followed by '=' at once: with page "home", "homepage=1" fails on the 'p'.
  if (line_start.substr(0, page.size()) != page || line_start.substr(page.size(), 1) != "=") return std::nullopt;
  const size_t at = page.size() + 1;
  size_t end = at;
  int64_t count = 0;
  // At most 10 digits keep count below 10^10, so the int64 never overflows before the INT_MAX
  // check.
  while (end < line_start.size() && end - at < 10 && line_start[end] >= '0' && line_start[end] <= '9')
    count = count * 10 + (line_start[end++] - '0');
  const size_t digits = end - at;
  // Refuses no digits, a leading zero (a lone "0" passes), counts above INT_MAX and anything but
  // CR LF after the digits; in "home=12345678901" the eleventh digit stands where CR LF should be.
  if (digits == 0 || (digits > 1 && line_start[at] == '0') || count > INT_MAX ||
      line_start.substr(end, 2) != "\r\n")
    return std::nullopt;
  return CountField{count, at, digits};
}

}  // namespace counter
