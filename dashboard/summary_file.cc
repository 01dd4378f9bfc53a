#include "dashboard/summary_file.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace dashboard {

namespace {

constexpr char kMagic[8] = {'H', 'C', 'D', 'S', 'U', 'M', '0', '1'};

void PutU32(std::string& out, uint32_t value) {
  char bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
  out.append(bytes, 4);
}

void PutU64(std::string& out, uint64_t value) {
  char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
  out.append(bytes, 8);
}

// Reads fixed-size fields from a text and remembers whether it ran short.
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
    for (int shift = 0; shift < 64; shift += 7) {
      uint64_t byte = Take(1);
      if (!ok) return 0;
      value |= (byte & 0x7f) << shift;
      if (!(byte & 0x80)) return value;
    }
    ok = false;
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

// A checksum of the bytes, eight at a time: it only has to see a cut or
// damaged file, and it is run on every request.
uint64_t Checksum(std::string_view bytes) {
  uint64_t a = 0x0123456789abcdefULL, b = bytes.size();
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    a += word;
    b += a;
  }
  uint64_t tail = 0;
  if (i < bytes.size()) std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
  a += tail;
  b += a;
  return a ^ (b * 0x9e3779b97f4a7c15ULL);
}

void PutVarint(std::string& out, uint64_t value) {
  while (value >= 0x80) {
    out += static_cast<char>((value & 0x7f) | 0x80);
    value >>= 7;
  }
  out += static_cast<char>(value);
}

// The hours that had visits as a bit mask, then their counts.
void PutHours(std::string& out, const std::array<int64_t, 24>& hours) {
  uint32_t mask = 0;
  for (size_t h = 0; h < 24; ++h)
    if (hours[h] != 0) mask |= 1u << h;
  PutU32(out, mask);
  for (size_t h = 0; h < 24; ++h)
    if (hours[h] != 0) PutVarint(out, static_cast<uint64_t>(hours[h]));
}

bool TakeHours(Reader& reader, std::array<int64_t, 24>* hours) {
  uint32_t mask = reader.U32();
  if (mask >> 24) return false;
  for (size_t h = 0; h < 24; ++h) {
    (*hours)[h] = 0;
    if (!(mask & (1u << h))) continue;
    uint64_t n = reader.Varint();
    if (n == 0 || n > (uint64_t{1} << 40)) return false;  // no hour holds more; sums stay in range
    (*hours)[h] = static_cast<int64_t>(n);
  }
  return reader.ok;
}

uint64_t TableHash(std::string_view table, uint64_t place) {
  uint64_t value = 0;
  for (int k = 0; k < 8; ++k) value |= uint64_t{static_cast<unsigned char>(table[place * 8 + k])} << (8 * k);
  return value;
}

// What encoding reuses from one list to the next.
struct EncodeScratch {
  std::vector<uint32_t> places;
  std::vector<uint64_t> bits;
};

// Visitors as ascending places in the table, each the distance from the
// one before; place_of gives a visitor id's place.
void PutVisitors(std::string& out, const std::vector<uint32_t>& place_of, const std::vector<VisitorId>& visitors,
                 EncodeScratch& scratch) {
  std::vector<uint32_t>& places = scratch.places;
  places.clear();
  for (VisitorId id : visitors) places.push_back(place_of[id]);
  SortDistinct(places, place_of.size(), scratch.bits);
  PutVarint(out, places.size());
  uint64_t next = 0;
  for (uint32_t place : places) {
    PutVarint(out, place - next);
    next = uint64_t{place} + 1;
  }
}

bool TakeVisitors(Reader& reader, uint64_t table_size, std::vector<VisitorId>* visitors) {
  uint64_t count = reader.Varint();
  if (!reader.ok || count > table_size) return false;
  visitors->clear();
  visitors->reserve(count);
  uint64_t next = 0;
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t place = next + reader.Varint();
    if (!reader.ok || place >= table_size) return false;
    visitors->push_back(static_cast<VisitorId>(place));
    next = place + 1;
  }
  return true;
}

void EncodeDay(std::string& out, const std::vector<uint32_t>& place_of, const DayTally& tally,
               EncodeScratch& scratch) {
  PutHours(out, tally.hours);
  PutVisitors(out, place_of, tally.visitors, scratch);
  PutVarint(out, tally.pages.size());
  for (const PageTally& page : tally.pages) {
    const std::string& ref = page.ref;
    PutVarint(out, ref.size());
    out += ref;
    std::array<int64_t, 24> hours{};
    std::copy(page.hours.begin(), page.hours.end(), hours.begin());
    PutHours(out, hours);
    PutVisitors(out, place_of, page.visitors, scratch);
  }
}

}  // namespace

// A mixing hash rather than the records' checksum: the log's bytes are the
// ones an edit would change.
uint64_t CheckHash(std::string_view bytes) { return AddressHash(bytes); }

std::string EncodeSummary(const SummaryHeader& header, const std::vector<DayTally>& all_days,
                          const VisitorIds& ids) {
  std::vector<const DayTally*> days;
  for (const DayTally& tally : all_days)
    if (tally.day >= header.first_day) days.push_back(&tally);
  // The table: the hashes of the visitors of these days (a page's visitors
  // are among its day's), sorted; place_of gives each id's place in it.
  std::vector<bool> used(ids.hashes.size());
  for (const DayTally* tally : days)
    for (VisitorId id : tally->visitors) used[id] = true;
  std::vector<std::pair<uint64_t, VisitorId>> order;
  for (VisitorId id = 0; id < used.size(); ++id)
    if (used[id]) order.emplace_back(ids.hashes[id], id);
  std::sort(order.begin(), order.end());
  std::vector<uint64_t> table;
  std::vector<uint32_t> place_of(ids.hashes.size());
  for (const auto& [hash, id] : order) {
    place_of[id] = static_cast<uint32_t>(table.size());
    table.push_back(hash);
  }

  // Room for the whole file at once (each count as the longest varint it
  // may take), so that it is not copied as it grows; pages never written
  // are never touched.
  size_t most = 64 + table.size() * 8;
  for (const DayTally* tally : days) {
    most += 40 + 24 * 6 + 5 * tally->visitors.size();
    for (const PageTally& page : tally->pages) most += 20 + page.ref.size() + 24 * 6 + 5 * page.visitors.size();
  }
  std::string out;
  out.reserve(most);
  out.append(kMagic, sizeof kMagic);
  PutU64(out, header.log.device);
  PutU64(out, header.log.inode);
  PutU64(out, static_cast<uint64_t>(header.offset));
  PutU64(out, header.check);
  PutU32(out, static_cast<uint32_t>(header.first_day));
  PutU32(out, static_cast<uint32_t>(days.size()));
  PutU32(out, static_cast<uint32_t>(table.size()));
  PutU64(out, Checksum(out));
  // The table's checksum and each record's length and checksum are filled
  // in once the bytes they cover are written.
  auto fill_u64 = [&out](size_t at, uint64_t value) {
    for (int i = 0; i < 8; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
  };
  const size_t table_checksum_at = out.size();
  PutU64(out, 0);
  for (uint64_t hash : table) PutU64(out, hash);
  fill_u64(table_checksum_at, Checksum(std::string_view(out).substr(table_checksum_at + 8)));
  EncodeScratch scratch;
  for (const DayTally* tally : days) {
    PutU32(out, static_cast<uint32_t>(tally->day));
    const size_t size_at = out.size();
    PutU64(out, 0);
    PutU64(out, 0);
    EncodeDay(out, place_of, *tally, scratch);
    const std::string_view record = std::string_view(out).substr(size_at + 16);
    fill_u64(size_at, record.size());
    fill_u64(size_at + 8, Checksum(record));
  }
  return out;
}

bool ReadSummaryIndex(std::string_view text, SummaryIndex* index) {
  Reader reader{text};
  if (reader.Bytes(sizeof kMagic) != std::string_view(kMagic, sizeof kMagic)) return false;
  SummaryHeader& header = index->header;
  header.log.device = reader.U64();
  header.log.inode = reader.U64();
  header.offset = static_cast<int64_t>(reader.U64());
  header.check = reader.U64();
  header.first_day = static_cast<Day>(reader.U32());
  uint32_t count = reader.U32();
  uint32_t visitors = reader.U32();
  const size_t header_size = text.size() - reader.text.size();
  if (!reader.ok || reader.U64() != Checksum(text.substr(0, header_size)) || header.offset < 0) return false;
  uint64_t table_checksum = reader.U64();
  index->table = reader.Bytes(uint64_t{visitors} * 8);
  if (!reader.ok || Checksum(index->table) != table_checksum) return false;
  for (uint64_t i = 1; i < visitors; ++i)
    if (TableHash(index->table, i - 1) >= TableHash(index->table, i)) return false;
  index->days.clear();
  for (uint32_t i = 0; i < count; ++i) {
    Day day = static_cast<Day>(reader.U32());
    uint64_t size = reader.U64();
    uint64_t checksum = reader.U64();
    std::string_view bytes = reader.Bytes(size);
    if (!reader.ok || (!index->days.empty() && index->days.back().day >= day) || day < header.first_day ||
        Checksum(bytes) != checksum)
      return false;
    index->days.push_back({day, checksum, bytes});
  }
  return reader.ok && reader.text.empty();
}

VisitorIds IdsOfTable(const SummaryIndex& index) {
  VisitorIds ids;
  ids.table_size = index.table.size() / 8;
  ids.hashes.reserve(ids.table_size);
  for (uint64_t place = 0; place < ids.table_size; ++place) ids.hashes.push_back(TableHash(index.table, place));
  return ids;
}

bool DecodeDayRecord(const SummaryIndex& index, const DayRecord& record, DayDetail detail, DayTally* tally) {
  const uint64_t table_size = index.table.size() / 8;
  *tally = DayTally{};
  tally->day = record.day;
  Reader reader{record.bytes};
  if (!TakeHours(reader, &tally->hours) || !TakeVisitors(reader, table_size, &tally->visitors)) return false;
  if (detail == DayDetail::kVisitors) return true;
  uint64_t count = reader.Varint();
  if (!reader.ok || count > reader.text.size()) return false;
  tally->pages.reserve(count);
  for (uint64_t p = 0; p < count && reader.ok; ++p) {
    std::string ref(reader.Bytes(reader.Varint()));
    PageTally page;
    std::array<int64_t, 24> hours;
    if (!TakeHours(reader, &hours) || !TakeVisitors(reader, table_size, &page.visitors)) return false;
    page.visits = VisitsOf(hours);
    if (detail == DayDetail::kPageHours) page.hours.assign(hours.begin(), hours.end());
    if (!tally->pages.empty() && !(tally->pages.back().ref < ref)) return false;  // in order, once each
    page.ref = std::move(ref);
    tally->pages.push_back(std::move(page));
  }
  return reader.ok && reader.text.empty();
}

}  // namespace dashboard
