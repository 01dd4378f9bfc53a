/*
 * Turns visit lines into per-day tallies and merges tallies of the same day. CountVisit takes
 * lines one by one, gives each address a dense visitor id through IdOf and each page a place
 * through PagePlace, and marks first sightings within a day with a stamp rather than by clearing
 * arrays. A change of day calls FinishDay, which sorts the gathered ids into a DayTally built in
 * reused storage, keeps a copy where the day is wanted and writes its byte record where codes are
 * written. FinishTallies closes the last day and hands both out. A tally's pages hold ranges into
 * one shared page_visitors list, which MergeInto rebuilds.
 */
#include "dashboard/day_tally.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "dashboard/day_code.h"

namespace dashboard {

namespace {

uint64_t Mix(uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

// Both lists must be ascending; set_union keeps one of each pair of equal entries, so {1,3} and
// {3,4} give {1,3,4}.
void JoinSorted(std::vector<VisitorId>& into, std::span<const VisitorId> other) {
  std::vector<VisitorId> joined;
  joined.reserve(into.size() + other.size());
  std::set_union(into.begin(), into.end(), other.begin(), other.end(), std::back_inserter(joined));
  into = std::move(joined);
}

}  // namespace

// Eight bytes at a time, each word mixed in, the length folded in last so
// that "a" and "a\0" differ. The last bytes are read as they lie in a word
// (the first of them lowest) without a loop where the text is long enough
// to read a word or two halves ending with it.
uint64_t AddressHash(std::string_view address) {
  const char* p = address.data();
  const size_t n = address.size();
  uint64_t hash = 0x9e3779b97f4a7c15ULL;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    hash = Mix(hash ^ word);
  }
  const size_t rest = n - i;
  uint64_t tail = 0;
  // With 8 or more bytes in all, the last eight are read in one piece and shifted right past those
  // already hashed: for 11 bytes, bytes 3 to 10 are read and a 40-bit shift leaves bytes 8 to 10.
  if (rest > 0 && n >= 8) {
    std::memcpy(&tail, p + n - 8, 8);
    tail >>= 8 * (8 - rest);
  } else if (rest >= 4) {
    // Here the text is 4 to 7 bytes long and read as two overlapping 4-byte halves; for 6 bytes,
    // high holds bytes 2 to 5, the 16-bit shift keeps 4 and 5, and the shift by 32 places them
    // above the first four.
    uint32_t low, high;
    std::memcpy(&low, p, 4);
    std::memcpy(&high, p + rest - 4, 4);
    tail = low | (uint64_t{high} >> (8 * (8 - rest))) << 32;
  } else {
    for (size_t k = 0; k < rest; ++k) tail |= uint64_t{static_cast<unsigned char>(p[k])} << (8 * k);
  }
  return Mix(hash ^ tail ^ (uint64_t{n} << 56));
}

VisitorId IdOf(VisitorIds& ids, uint64_t hash) {
  // Ids below table_size are found by binary search over table_order, which lists them by
  // ascending hash; all later ids live in the open-addressing slots.
  if (ids.table_size > 0) {
    auto place = std::lower_bound(ids.table_order.begin(), ids.table_order.end(), hash,
                                  [&ids](uint32_t id, uint64_t h) { return ids.hashes[id] < h; });
    if (place != ids.table_order.end() && ids.hashes[*place] == hash) return *place;
  }
  // Kept at most half full, so that a search ends soon.
  std::vector<VisitorIds::Slot>& slots = ids.other_slots;
  const size_t others = ids.hashes.size() - ids.table_size;
  // The slots are rebuilt at double size, at least 64, before they would pass half full; sizes
  // stay powers of two so that masking picks a slot. With 64 slots, the rebuild comes once 32
  // other ids exist.
  if ((others + 1) * 2 > slots.size()) {
    slots.assign(std::max<size_t>(64, slots.size() * 2), {});
    for (size_t id = ids.table_size; id < ids.hashes.size(); ++id) {
      size_t slot = ids.hashes[id] & (slots.size() - 1);
      while (slots[slot].value != 0) slot = (slot + 1) & (slots.size() - 1);
      // A slot holds the hash's high 32 bits and id + 1, so 0 marks an empty slot.
      slots[slot] = {static_cast<uint32_t>(ids.hashes[id] >> 32), static_cast<VisitorId>(id + 1)};
    }
  }
  const size_t mask = slots.size() - 1;
  const uint32_t high = static_cast<uint32_t>(hash >> 32);
  size_t slot = hash & mask;
  while (slots[slot].value != 0) {
    if (slots[slot].high == high && ids.hashes[slots[slot].value - 1] == hash) return slots[slot].value - 1;
    slot = (slot + 1) & mask;
  }
  // A new id is the next index, so ids grow densely in order of first sighting.
  const VisitorId id = static_cast<VisitorId>(ids.hashes.size());
  ids.hashes.push_back(hash);
  slots[slot] = {high, id + 1};
  return id;
}

int64_t VisitsOf(const std::array<int64_t, 24>& hours) {
  int64_t visits = 0;
  for (int64_t n : hours) visits += n;
  return visits;
}

void SortDistinct(std::vector<uint32_t>& ids, size_t bound, std::vector<uint64_t>& bits) {
  const size_t words = (bound + 63) / 64;
  // The bitmap costs a pass over all its words, so it is used only when there are at most four
  // words per id: with bound 6400, which gives 100 words, it needs 25 ids.
  if (words > ids.size() * 4) {
    std::sort(ids.begin(), ids.end());
    return;
  }
  if (bits.size() < words) bits.resize(words, 0);
  // ids must be distinct and below bound, and bits must be all zero; clearing each word as it is
  // read leaves bits zero for the next call.
  for (uint32_t id : ids) bits[id / 64] |= uint64_t{1} << (id % 64);
  size_t n = 0;
  for (size_t w = 0; w < words; ++w) {
    for (uint64_t word = bits[w]; word != 0; word &= word - 1)
      ids[n++] = static_cast<uint32_t>(w * 64 + static_cast<size_t>(__builtin_ctzll(word)));
    bits[w] = 0;
  }
}

const PageTally* FindPage(const DayTally& tally, std::string_view ref) {
  auto page = std::lower_bound(tally.pages.begin(), tally.pages.end(), ref,
                               [](const PageTally& p, std::string_view r) { return p.ref < r; });
  return page != tally.pages.end() && page->ref == ref ? &*page : nullptr;
}

VisitorRange AddPageVisitors(DayTally& tally, std::span<const VisitorId> visitors) {
  const VisitorRange range{static_cast<uint32_t>(tally.page_visitors.size()), static_cast<uint32_t>(visitors.size())};
  tally.page_visitors.insert(tally.page_visitors.end(), visitors.begin(), visitors.end());
  return range;
}

void MergeInto(DayTally& tally, const DayTally& other) {
  for (size_t h = 0; h < 24; ++h) tally.hours[h] += other.hours[h];
  JoinSorted(tally.visitors, other.visitors);
  // If either side lacks its pages, the merged day is pageless.
  if (!tally.pages_counted || !other.pages_counted) {
    tally.pages.clear();
    tally.pages_counted = false;
    return;
  }
  // The merged pages, their visitors in a room of their own.
  DayTally merged;
  merged.pages.reserve(tally.pages.size() + other.pages.size());
  auto mine = tally.pages.begin();
  auto theirs = other.pages.begin();
  std::vector<VisitorId> joined;
  while (mine != tally.pages.end() || theirs != other.pages.end()) {
    // A walk over both ref-sorted lists: a ref found on one side only is taken as it is, and a
    // shared ref is summed.
    if (theirs == other.pages.end() || (mine != tally.pages.end() && mine->ref < theirs->ref)) {
      PageTally page = std::move(*mine++);
      page.visitors = AddPageVisitors(merged, VisitorsOf(tally, page));
      merged.pages.push_back(std::move(page));
    } else if (mine == tally.pages.end() || theirs->ref < mine->ref) {
      PageTally page = *theirs++;
      page.visitors = AddPageVisitors(merged, VisitorsOf(other, page));
      merged.pages.push_back(std::move(page));
    } else {
      PageTally page = std::move(*mine++);
      page.visits += theirs->visits;
      if (page.hours.empty() || theirs->hours.empty()) {
        page.hours.clear();  // not known for the whole day
      } else {
        for (size_t h = 0; h < 24; ++h) page.hours[h] += theirs->hours[h];
      }
      const std::span<const VisitorId> own = VisitorsOf(tally, page);
      joined.assign(own.begin(), own.end());
      // The moved page still carries its range into tally, so its own list is read before the
      // union with theirs.
      JoinSorted(joined, VisitorsOf(other, *theirs));
      page.visitors = AddPageVisitors(merged, joined);
      merged.pages.push_back(std::move(page));
      ++theirs;
    }
  }
  tally.pages = std::move(merged.pages);
  tally.page_visitors = std::move(merged.page_visitors);
}

namespace {

void SortUnique(std::vector<VisitorId>& ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

// A copy of a day's tally with as much as the request wants of it, joined
// to what a line of the day out of order made of it before.
void KeepWanted(TallyCounter& counter, const DayTally& tally) {
  DayTally kept;
  kept.day = tally.day;
  kept.hours = tally.hours;
  kept.visitors = tally.visitors;
  // Pages are kept only from wanted_pages_from on, and their hours only when wanted_page_hours is
  // set.
  if (tally.day >= counter.wanted_pages_from) {
    kept.pages_counted = tally.pages_counted;
    kept.pages.reserve(tally.pages.size());
    for (const PageTally& page : tally.pages)
      kept.pages.push_back({page.ref, page.visits, counter.wanted_page_hours ? page.hours : std::vector<int64_t>(),
                            page.visitors});
    kept.page_visitors = tally.page_visitors;
  }
  auto [it, added] = counter.wanted_tallies.try_emplace(tally.day);
  // A day met again, from lines out of order, is merged into what was kept.
  if (added) it->second = std::move(kept);
  else MergeInto(it->second, kept);
}

// Closes the day counted: keeps it as a tally where the request wants it,
// and writes it as bytes for a summary. The day's tally is filled in room
// kept from the days before, so that a day costs no allocation once the
// pages have been seen.
void FinishDay(TallyCounter& counter) {
  if (!counter.counting) return;
  DayTally& tally = counter.day_tally;
  tally.day = counter.day;
  tally.hours = counter.hours;
  // Every id below ids->hashes.size() exists, so that size is the bound; counter.visitors is
  // distinct because of the stamp check in CountVisit.
  SortDistinct(counter.visitors, counter.ids->hashes.size(), counter.bits);
  tally.visitors.assign(counter.visitors.begin(), counter.visitors.end());
  tally.pages_counted = counter.day >= counter.pages_from;
  // Sorting by ref gives the byte order that the record and FindPage rely on.
  std::sort(counter.day_pages.begin(), counter.day_pages.end(),
            [&counter](uint32_t a, uint32_t b) { return counter.pages[a].first < counter.pages[b].first; });
  // resize keeps the PageTally objects of earlier days, so assigning into their ref and hours
  // reuses that storage.
  tally.pages.resize(counter.day_pages.size());
  tally.page_visitors.clear();
  for (size_t i = 0; i < counter.day_pages.size(); ++i) {
    auto& [ref, page] = counter.pages[counter.day_pages[i]];
    PageTally& out = tally.pages[i];
    SortUnique(page.visitors);
    out.ref.assign(ref);
    out.visits = VisitsOf(page.hours);
    out.hours.assign(page.hours.begin(), page.hours.end());
    out.visitors = AddPageVisitors(tally, page.visitors);
    // Zeroed here so the page starts clean when CountVisit next lists it.
    page.hours = {};
    page.visitors.clear();
  }
  if (counter.wanted.Holds(counter.day)) KeepWanted(counter, tally);
  if (counter.write_codes) {
    counter.code.clear();
    EncodeDayCode(tally, counter.code);
    std::string code = counter.code;
    auto [it, added] = counter.done.try_emplace(counter.day);
    if (added) {
      it->second = std::move(code);
    } else {
      // A line of a day written before: the two are joined.
      std::vector<DayCode> joined;
      if (JoinDayCodes({{counter.day, it->second}}, {{counter.day, std::move(code)}}, counter.ids->hashes.size(),
                       &joined))
        it->second = std::move(joined.front().bytes);
    }
  }
  // Reset for the next day; seen and the page stamps need no reset because the stamp changes.
  counter.counting = false;
  counter.hours = {};
  counter.visitors.clear();
  counter.day_pages.clear();
}

// The place of a page in counter.pages, added when new. The table is kept
// at most half full, so that a search ends soon.
uint32_t PagePlace(TallyCounter& counter, std::string_view ref) {
  std::vector<uint64_t>& slots = counter.page_slots;
  constexpr uint64_t kHigh = 0xffffffff00000000ULL;
  // Same half-full rule and power-of-two sizes as IdOf; a slot holds the hash's high 32 bits and
  // place + 1, with 0 meaning empty.
  if ((counter.pages.size() + 1) * 2 > slots.size()) {
    slots.assign(std::max<size_t>(64, slots.size() * 2), 0);
    for (uint32_t place = 0; place < counter.pages.size(); ++place) {
      const uint64_t hash = AddressHash(counter.pages[place].first);
      size_t slot = hash & (slots.size() - 1);
      while (slots[slot] != 0) slot = (slot + 1) & (slots.size() - 1);
      slots[slot] = (hash & kHigh) | (place + 1);
    }
  }
  const size_t mask = slots.size() - 1;
  const uint64_t hash = AddressHash(ref);
  size_t slot = hash & mask;
  for (; slots[slot] != 0; slot = (slot + 1) & mask) {
    if ((slots[slot] & kHigh) != (hash & kHigh)) continue;
    const uint32_t place = static_cast<uint32_t>(slots[slot]) - 1;
    if (counter.pages[place].first == ref) return place;
  }
  counter.pages.emplace_back(std::string(ref), TallyCounter::PageCount{});
  slots[slot] = (hash & kHigh) | counter.pages.size();
  return static_cast<uint32_t>(counter.pages.size() - 1);
}

}  // namespace

void CountVisit(TallyCounter& counter, const VisitLine& visit) {
  // A line is skipped only when its day is neither needed nor at or after keep_from.
  if (!counter.needed.Holds(visit.day) && visit.day < counter.keep_from) return;
  // A day that comes back after another day is opened again, and its parts are joined when it
  // closes.
  if (!counter.counting || visit.day != counter.day) {
    FinishDay(counter);
    counter.counting = true;
    counter.day = visit.day;
    // A new stamp makes every seen entry and page stamp from earlier days stale, so neither array
    // is cleared.
    ++counter.stamp;
  }
  const VisitorId visitor = IdOf(*counter.ids, AddressHash(visit.address));
  if (visitor >= counter.seen.size()) counter.seen.resize(std::max<size_t>(1024, counter.seen.size() * 2 + visitor + 1), 0);
  ++counter.hours[visit.hour];
  if (counter.seen[visitor] != counter.stamp) {
    counter.seen[visitor] = counter.stamp;
    counter.visitors.push_back(visitor);
  }
  if (visit.day < counter.pages_from) return;
  const uint32_t place = PagePlace(counter, visit.ref);
  TallyCounter::PageCount& count = counter.pages[place].second;
  if (count.stamp != counter.stamp) {
    count.stamp = counter.stamp;
    counter.day_pages.push_back(place);
  }
  ++count.hours[visit.hour];
  // One entry is added per visit; FinishDay sorts them and removes duplicates.
  count.visitors.push_back(visitor);
}

CountedDays FinishTallies(TallyCounter& counter) {
  FinishDay(counter);
  CountedDays days;
  for (auto& [day, bytes] : counter.done) days.codes.push_back({day, std::move(bytes)});
  for (auto& [day, tally] : counter.wanted_tallies) days.wanted.push_back(std::move(tally));
  counter.done.clear();
  counter.wanted_tallies.clear();
  return days;
}

std::vector<DayTally> JoinTallies(std::vector<DayTally> a, std::vector<DayTally> b) {
  std::map<Day, DayTally> days;
  for (std::vector<DayTally>* list : {&a, &b})
    for (DayTally& tally : *list) {
      auto [it, added] = days.try_emplace(tally.day);
      if (added) it->second = std::move(tally);
      else MergeInto(it->second, tally);
    }
  std::vector<DayTally> joined;
  for (auto& [day, tally] : days) joined.push_back(std::move(tally));
  return joined;
}

}  // namespace dashboard
