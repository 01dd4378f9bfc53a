#include "statsboard/page_link_cache.h"

#include <cstring>
#include <utility>

namespace statsboard {

namespace {

constexpr size_t kFirstSlots = 256;
constexpr size_t kShortest = 16;  // references up to this size are their own key

uint64_t Load64(const char* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

uint64_t Load32(const char* at) {
  uint32_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

uint64_t Mix(uint64_t hash, uint64_t word) { return (hash ^ word) * 0xBF58476D1CE4E5B9ull; }

// A multiply's high bits depend on all of its input, its low bits on the
// input's low bits only: the last step folds the high half down, so that
// the slot (low bits) depends on every byte.
uint64_t Finish(uint64_t hash) {
  hash = (hash ^ (hash >> 32)) * 0x94D049BB133111EBull;
  return hash ^ (hash >> 29);
}

// A reference of over 16 bytes: eight bytes at a time, the last eight
// overlapping the ones before.
// (Out of line, so that the short path stays small enough to inline.)
[[gnu::noinline]] uint64_t LongHash(std::string_view page_ref) {
  const char* s = page_ref.data();
  const size_t size = page_ref.size();
  uint64_t hash = Mix(0x9E3779B97F4A7C15ull, size);
  for (size_t at = 0; at + 8 < size; at += 8) hash = Mix(hash, Load64(s + at));
  return Finish(Mix(hash, Load64(s + size - 8)));
}

}  // namespace

PageLinkCache::PageLinkCache() : slots_(kFirstSlots) {}

// Up to 16 bytes: loads that overlap where the reference is shorter than
// they are, which with the size give back every byte.
PageLinkCache::Key PageLinkCache::KeyOf(std::string_view page_ref) {
  const char* s = page_ref.data();
  const size_t size = page_ref.size();
  const auto size32 = static_cast<uint32_t>(size);
  if (size > kShortest) return {LongHash(page_ref), 0, size32};
  if (size >= 8) return {Load64(s), Load64(s + size - 8), size32};
  if (size >= 4) return {Load32(s) | Load32(s + size - 4) << 32, 0, size32};
  if (size == 0) return {0, 0, 0};
  const auto byte = [s](size_t at) { return static_cast<uint64_t>(static_cast<unsigned char>(s[at])); };
  return {byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16, 0, size32};
}

uint64_t PageLinkCache::Hash(const Key& key) {
  return Finish(Mix(Mix(0x9E3779B97F4A7C15ull ^ key.size, key.first), key.second));
}

bool PageLinkCache::Holds(const Slot& slot, const Key& key, std::string_view page_ref) const {
  if (slot.first != key.first || slot.second != key.second || slot.size != key.size) return false;
  return key.size <= kShortest || std::string_view(text_).substr(slot.text_at, key.size) == page_ref;
}

size_t PageLinkCache::Search(std::string_view page_ref, const Key& key) const {
  const size_t mask = slots_.size() - 1;
  for (size_t step = 0, i = Hash(key) & mask; step < kSteps; ++step, i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (!slot.used || Holds(slot, key, page_ref)) return i;
  }
  return kSlots;
}

std::optional<std::string_view> PageLinkCache::Find(std::string_view page_ref) const {
  const Key key = KeyOf(page_ref);
  const size_t i = Search(page_ref, key);
  if (i == kSlots || !slots_[i].used) return std::nullopt;
  const Slot& slot = slots_[i];
  const size_t link_at = slot.text_at + (key.size > kShortest ? key.size : 0);
  return std::string_view(text_).substr(link_at, slot.link_size);
}

void PageLinkCache::Grow() {
  std::vector<Slot> slots(2 * slots_.size());
  const size_t mask = slots.size() - 1;
  for (const Slot& slot : slots_) {
    if (!slot.used) continue;
    size_t i = Hash({slot.first, slot.second, slot.size}) & mask;
    size_t step = 0;
    for (; step < kSteps && slots[i].used; ++step) i = (i + 1) & mask;
    // A cell that finds no slot within kSteps is no longer found (its text
    // stays, within the bound); it is made again when asked for.
    if (step < kSteps)
      slots[i] = slot;
    else
      --cells_;
  }
  slots_ = std::move(slots);
}

void PageLinkCache::Keep(std::string_view page_ref, std::string_view link) {
  if (cells_ >= kSlots / 2 || page_ref.size() + link.size() > kLongest) return;
  if (2 * (cells_ + 1) > slots_.size() && slots_.size() < kSlots) Grow();
  const Key key = KeyOf(page_ref);
  const size_t i = Search(page_ref, key);
  if (i == kSlots || slots_[i].used) return;
  Slot& slot = slots_[i];
  slot = {key.first, key.second, key.size, 1, static_cast<uint32_t>(text_.size()),
          static_cast<uint32_t>(link.size())};
  if (key.size > kShortest) text_ += page_ref;
  text_ += link;
  ++cells_;
}

}  // namespace statsboard
