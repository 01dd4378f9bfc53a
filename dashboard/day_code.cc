/*
 * Writes, reads and rewrites the byte record of one day's tally. Two shapes repeat through a
 * record: 24 hours as a bit mask followed by the nonzero counts, and a visitor list as a count
 * followed by gaps. The helpers in the anonymous namespace write and read these shapes.
 * DecodeDayCode checks as it reads, refusing numbers at or past bound, pages out of order and
 * bytes left over, while RenumberDayCode and MarkDayVisitors walk the same layout without building
 * a tally. JoinDayCodes decodes, merges and writes again only when two records share a day.
 */
#include "dashboard/day_code.h"

#include <map>

#include "dashboard/record_bytes.h"

namespace dashboard {

namespace {

void PutHours(BufferedWriter& out, const int64_t* hours) {
  uint32_t mask = 0;
  for (size_t h = 0; h < 24; ++h)
    if (hours[h] != 0) mask |= 1u << h;
  out.U32(mask);
  // rest &= rest - 1 drops the lowest set bit, so counts go out in hour order; hours[2]=5 and
  // hours[7]=1 give mask 132, then varints 5 and 1.
  for (uint32_t rest = mask; rest != 0; rest &= rest - 1) out.Varint(static_cast<uint64_t>(hours[__builtin_ctz(rest)]));
}

bool TakeHours(Reader& reader, std::array<int64_t, 24>* hours) {
  uint32_t mask = reader.U32();
  if (mask >> 24) return false;
  for (size_t h = 0; h < 24; ++h) {
    (*hours)[h] = 0;
    if (!(mask & (1u << h))) continue;
    uint64_t n = reader.Varint();
    // A set bit with a zero count cannot come from PutHours, which sets bits only for nonzero
    // hours.
    if (n == 0 || n > (uint64_t{1} << 40)) return false;  // no hour holds more; sums stay in range
    (*hours)[h] = static_cast<int64_t>(n);
  }
  return reader.ok;
}

// Copies the hours as they are written.
bool CopyHours(Reader& reader, BufferedWriter& out) {
  const char* from = reader.text.data();
  std::array<int64_t, 24> hours;
  if (!TakeHours(reader, &hours)) return false;
  // The bytes between the text's start before and after TakeHours are exactly the hours' encoding,
  // so they are copied without being written again.
  out.Bytes(std::string_view(from, static_cast<size_t>(reader.text.data() - from)));
  return true;
}

// Ascending numbers, distinct.
void PutNumbers(BufferedWriter& out, std::span<const uint32_t> numbers) {
  out.Varint(numbers.size());
  uint64_t next = 0;
  for (uint32_t number : numbers) {
    // Each gap is the distance past the previous number plus one, so 3, 4, 9 are written as 3, 0,
    // 4.
    out.Varint(number - next);
    next = uint64_t{number} + 1;
  }
}

// Calls take(number) for each; false past the bound or the bytes.
template <class Take>
bool TakeNumbers(Reader& reader, uint64_t bound, Take&& take) {
  const uint64_t count = reader.Varint();
  if (!reader.ok || count > bound) return false;
  uint64_t next = 0;
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t number = next + reader.Varint();
    if (!reader.ok || number >= bound) return false;
    take(static_cast<uint32_t>(number));
    next = number + 1;
  }
  return true;
}

bool TakeNumbers(Reader& reader, uint64_t bound, std::vector<VisitorId>* numbers) {
  numbers->clear();
  Reader ahead = reader;
  const uint64_t count = ahead.Varint();
  // ahead is a copy, so peeking at the count leaves reader in place; a count larger than the bytes
  // left gets no reserve, so a damaged count cannot force a large allocation.
  if (ahead.ok && count <= bound && count <= ahead.text.size()) numbers->reserve(count);  // a byte each at least
  return TakeNumbers(reader, bound, [numbers](uint32_t n) { numbers->push_back(n); });
}

}  // namespace

void EncodeDayCode(const DayTally& tally, std::string& text) {
  BufferedWriter out(text);
  PutHours(out, tally.hours.data());
  PutNumbers(out, tally.visitors);
  out.Varint(tally.pages_counted ? tally.pages.size() + 1 : 0);
  static constexpr int64_t kNoHours[24] = {};
  for (const PageTally& page : tally.pages) {
    out.Varint(page.ref.size());
    out.Bytes(page.ref);
    PutHours(out, page.hours.empty() ? kNoHours : page.hours.data());
    PutNumbers(out, VisitorsOf(tally, page));
  }
}

bool DecodeDayCode(Day day, std::string_view bytes, uint64_t bound, DayDetail detail, DayTally* tally) {
  *tally = DayTally{};
  tally->day = day;
  Reader reader{bytes};
  if (!TakeHours(reader, &tally->hours) || !TakeNumbers(reader, bound, &tally->visitors)) return false;
  // The page field and everything after it are left unread and unchecked.
  if (detail == DayDetail::kVisitors) return true;
  const uint64_t field = reader.Varint();
  if (!reader.ok) return false;
  if (field == 0) {
    tally->pages_counted = false;
    return reader.text.empty();
  }
  const uint64_t count = field - 1;
  // Each page takes at least a byte, so a count above the bytes left is refused before anything is
  // reserved.
  if (count > reader.text.size()) return false;
  tally->pages.reserve(count);
  tally->page_visitors.reserve(reader.text.size());  // a byte each at least
  for (uint64_t p = 0; p < count && reader.ok; ++p) {
    std::string ref(reader.Bytes(reader.Varint()));
    PageTally page;
    std::array<int64_t, 24> hours;
    page.visitors.begin = static_cast<uint32_t>(tally->page_visitors.size());
    if (!TakeHours(reader, &hours) ||
        !TakeNumbers(reader, bound, [tally](uint32_t n) { tally->page_visitors.push_back(n); }))
      return false;
    page.visitors.size = static_cast<uint32_t>(tally->page_visitors.size() - page.visitors.begin);
    // A page's visits are not stored; they come back as the sum of its hours.
    page.visits = VisitsOf(hours);
    if (detail == DayDetail::kPageHours) page.hours.assign(hours.begin(), hours.end());
    if (!tally->pages.empty() && !(tally->pages.back().ref < ref)) return false;  // in order, once each
    page.ref = std::move(ref);
    tally->pages.push_back(std::move(page));
  }
  return reader.ok && reader.text.empty();
}

bool MarkDayVisitors(std::string_view bytes, std::vector<bool>& used) {
  Reader reader{bytes};
  std::array<int64_t, 24> hours;
  // Only the day's own list is read, and the page lists after it are left unchecked; the bound is
  // used.size(), so every index marked is in range.
  return TakeHours(reader, &hours) && TakeNumbers(reader, used.size(), [&used](uint32_t n) { used[n] = true; });
}

bool RenumberDayCode(std::string_view bytes, const std::vector<uint32_t>& number_of, std::string& text) {
  BufferedWriter out(text);
  std::vector<uint32_t> numbers;
  auto renumber = [&](Reader& reader) {
    numbers.clear();
    bool ascending = true;
    if (!TakeNumbers(reader, number_of.size(), [&](uint32_t n) {
          // number_of[n] must exist and exceed the last new number; otherwise the record is
          // refused, after the list has already been written.
          ascending = ascending && number_of[n] != kNoNumber && (numbers.empty() || number_of[n] > numbers.back());
          numbers.push_back(number_of[n]);
        }))
      return false;
    PutNumbers(out, numbers);
    return ascending;
  };
  Reader reader{bytes};
  if (!CopyHours(reader, out) || !renumber(reader)) return false;
  const uint64_t field = reader.Varint();  // the number of pages + 1, or 0
  if (!reader.ok) return false;
  out.Varint(field);
  // With field 0 or 1 the loop runs no times; otherwise it copies each page's ref and hours as
  // they are and renumbers the page's list.
  for (uint64_t p = 0; p + 1 < field; ++p) {
    const uint64_t size = reader.Varint();
    const std::string_view ref = reader.Bytes(size);
    if (!reader.ok) return false;
    out.Varint(size);
    out.Bytes(ref);
    if (!CopyHours(reader, out) || !renumber(reader)) return false;
  }
  return reader.ok && reader.text.empty();
}

bool JoinDayCodes(std::vector<DayCode> a, std::vector<DayCode> b, uint64_t bound, std::vector<DayCode>* joined) {
  std::map<Day, std::string> days;
  for (std::vector<DayCode>* list : {&a, &b})
    for (DayCode& code : *list) {
      auto [it, added] = days.try_emplace(code.day);
      if (added) {
        it->second = std::move(code.bytes);
        continue;
      }
      // Both are decoded with page hours so that the merge keeps them; MergeInto drops the pages
      // if either day lacks them.
      DayTally mine, theirs;
      if (!DecodeDayCode(code.day, it->second, bound, DayDetail::kPageHours, &mine) ||
          !DecodeDayCode(code.day, code.bytes, bound, DayDetail::kPageHours, &theirs))
        return false;
      MergeInto(mine, theirs);
      // EncodeDayCode appends, so the old bytes are cleared first.
      it->second.clear();
      EncodeDayCode(mine, it->second);
    }
  joined->clear();
  // The map's key order puts the oldest day first.
  for (auto& [day, bytes] : days) joined->push_back({day, std::move(bytes)});
  return true;
}

}  // namespace dashboard
