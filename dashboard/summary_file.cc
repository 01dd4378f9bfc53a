#include "dashboard/summary_file.h"

#include <algorithm>
#include <cstring>

#include "dashboard/record_bytes.h"

namespace dashboard {

namespace {

constexpr char kMagic[8] = {'H', 'C', 'D', 'S', 'U', 'M', '0', '2'};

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

uint64_t TableHash(std::string_view table, uint64_t place) {
  uint64_t value = 0;
  for (int k = 0; k < 8; ++k) value |= uint64_t{static_cast<unsigned char>(table[place * 8 + k])} << (8 * k);
  return value;
}

uint32_t PlaceAt(std::string_view order, uint64_t i) {
  uint32_t value = 0;
  for (int k = 0; k < 4; ++k) value |= uint32_t{static_cast<unsigned char>(order[i * 4 + k])} << (8 * k);
  return value;
}

}  // namespace

// A mixing hash rather than the records' checksum: the log's bytes are the
// ones an edit would change.
uint64_t CheckHash(std::string_view bytes) { return AddressHash(bytes); }

bool EncodeSummary(const SummaryHeader& header, const std::vector<DayCode>& all_days, const VisitorIds& ids,
                   SummaryText* text) {
  std::vector<const DayCode*> days;
  for (const DayCode& code : all_days)
    if (code.day >= header.first_day) days.push_back(&code);
  // The table: the hashes of the visitors of these days (a page's visitors
  // are among its day's) in id order; place_of gives each id's place in it,
  // which keeps the order of ids, so that a code's numbers stay ascending.
  std::vector<bool> used(ids.hashes.size());
  for (const DayCode* code : days)
    if (!MarkDayVisitors(code->bytes, used)) return false;
  std::vector<uint64_t> table;
  std::vector<uint32_t> place_of(ids.hashes.size(), kNoNumber);
  for (VisitorId id = 0; id < used.size(); ++id)
    if (used[id]) {
      place_of[id] = static_cast<uint32_t>(table.size());
      table.push_back(ids.hashes[id]);
    }
  // Codes are copied as they are when every id up to the table's size is used.
  const bool same_numbers = table.empty() || place_of[table.size() - 1] == table.size() - 1;
  std::vector<uint32_t> order(table.size());
  for (uint32_t place = 0; place < order.size(); ++place) order[place] = place;
  std::sort(order.begin(), order.end(), [&table](uint32_t a, uint32_t b) { return table[a] < table[b]; });

  std::string& head = text->head;
  head.clear();
  head.append(kMagic, sizeof kMagic);
  PutU64(head, header.log.device);
  PutU64(head, header.log.inode);
  PutU64(head, static_cast<uint64_t>(header.offset));
  PutU64(head, header.check);
  PutU32(head, static_cast<uint32_t>(header.first_day));
  PutU32(head, static_cast<uint32_t>(header.pages_from));
  PutU32(head, static_cast<uint32_t>(days.size()));
  PutU32(head, static_cast<uint32_t>(table.size()));
  PutU64(head, Checksum(head));
  std::string tables;
  tables.reserve(table.size() * 12);
  for (uint64_t hash : table) PutU64(tables, hash);
  for (uint32_t place : order) PutU32(tables, place);
  PutU64(head, Checksum(tables));
  head += tables;

  // Each record: its day, length and checksum, then its bytes, which are
  // the code itself where the numbers stay.
  std::vector<std::string_view> records(days.size());
  text->renumbered.assign(same_numbers ? 0 : days.size(), std::string());
  text->record_heads.clear();
  for (size_t i = 0; i < days.size(); ++i) {
    records[i] = days[i]->bytes;
    if (!same_numbers) {
      if (!RenumberDayCode(records[i], place_of, text->renumbered[i])) return false;
      records[i] = text->renumbered[i];
    }
    PutU32(text->record_heads, static_cast<uint32_t>(days[i]->day));
    PutU64(text->record_heads, records[i].size());
    PutU64(text->record_heads, Checksum(records[i]));
  }
  constexpr size_t kRecordHead = 4 + 8 + 8;
  text->pieces = {head};
  for (size_t i = 0; i < days.size(); ++i) {
    text->pieces.push_back(std::string_view(text->record_heads).substr(i * kRecordHead, kRecordHead));
    text->pieces.push_back(records[i]);
  }
  return true;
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
  header.pages_from = static_cast<Day>(reader.U32());
  uint32_t count = reader.U32();
  uint32_t visitors = reader.U32();
  const size_t header_size = text.size() - reader.text.size();
  if (!reader.ok || reader.U64() != Checksum(text.substr(0, header_size)) || header.offset < 0) return false;
  uint64_t table_checksum = reader.U64();
  const std::string_view tables = reader.Bytes(uint64_t{visitors} * 12);
  if (!reader.ok || Checksum(tables) != table_checksum) return false;
  index->table = tables.substr(0, uint64_t{visitors} * 8);
  index->order = tables.substr(uint64_t{visitors} * 8);
  // The order names every place once: hashes strictly ascending along it.
  for (uint64_t i = 0; i < visitors; ++i) {
    const uint32_t place = PlaceAt(index->order, i);
    if (place >= visitors || (i > 0 && TableHash(index->table, PlaceAt(index->order, i - 1)) >=
                                           TableHash(index->table, place)))
      return false;
  }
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
  ids.table_order.reserve(ids.table_size);
  for (uint64_t i = 0; i < ids.table_size; ++i) ids.table_order.push_back(PlaceAt(index.order, i));
  return ids;
}

bool DecodeDayRecord(const SummaryIndex& index, const DayRecord& record, DayDetail detail, DayTally* tally) {
  return DecodeDayCode(record.day, record.bytes, index.table.size() / 8, detail, tally);
}

}  // namespace dashboard
