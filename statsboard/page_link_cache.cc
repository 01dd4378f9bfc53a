#include "statsboard/page_link_cache.h"

#include <cstdint>
#include <utility>

namespace statsboard {

PageLinkCache::PageLinkCache() : slots_(kSlots) {}

const PageLinkCache::Slot* PageLinkCache::Search(std::string_view page_ref) const {
  uint64_t hash = 14695981039346656037ull;
  for (char c : page_ref) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  for (size_t step = 0, i = hash % kSlots; step < kSteps; ++step, i = (i + 1) % kSlots) {
    const Slot& slot = slots_[i];
    if (!slot.used || slot.page_ref == page_ref) return &slot;
  }
  return nullptr;
}

const std::string* PageLinkCache::Find(std::string_view page_ref) const {
  const Slot* slot = Search(page_ref);
  return slot && slot->used ? &slot->link : nullptr;
}

void PageLinkCache::Keep(std::string_view page_ref, std::string link) {
  const Slot* found = Search(page_ref);
  if (!found || found->used || used_ >= kSlots / 2 || page_ref.size() + link.size() > kLongest)
    return;
  Slot& slot = slots_[static_cast<size_t>(found - slots_.data())];
  slot = {true, std::string(page_ref), std::move(link)};
  ++used_;
}

}  // namespace statsboard
