/*
 * Keeps a set of 64-bit hashes in a linear-probing table whose size is a power of two, with zero
 * meaning an empty slot and a real zero hash flagged in has_zero. InsertVisitor doubles the table
 * through Rehash before it would pass half full. SortedVisitors collects and sorts the hashes, and
 * ClearVisitors frees everything.
 */
#include "dashboard/visitor_set.h"

#include <algorithm>

namespace dashboard {

namespace {

// Requires slots to be a power of two, because the mask keeps the low bits of each hash.
void Rehash(VisitorSet& set, size_t slots) {
  std::vector<uint64_t> old = std::move(set.slots);
  set.slots.assign(slots, 0);
  const size_t mask = set.slots.size() - 1;
  for (uint64_t hash : old) {
    if (hash == 0) continue;
    size_t slot = hash & mask;
    while (set.slots[slot] != 0) slot = (slot + 1) & mask;
    set.slots[slot] = hash;
  }
}

}  // namespace

bool InsertVisitor(VisitorSet& set, uint64_t hash) {
  if (hash == 0) {
    if (set.has_zero) return false;
    set.has_zero = true;
    ++set.size;
    return true;
  }
  // Kept at most half full, so that a search ends soon.
  if ((set.size + 1) * 2 > set.slots.size()) Rehash(set, set.slots.empty() ? 16 : set.slots.size() * 2);
  const size_t mask = set.slots.size() - 1;
  size_t slot = hash & mask;
  while (set.slots[slot] != 0) {
    if (set.slots[slot] == hash) return false;
    slot = (slot + 1) & mask;
  }
  set.slots[slot] = hash;
  ++set.size;
  return true;
}

std::vector<uint64_t> SortedVisitors(const VisitorSet& set) {
  std::vector<uint64_t> sorted;
  // size counts the zero hash too, so the reserve is exact.
  sorted.reserve(set.size);
  if (set.has_zero) sorted.push_back(0);
  for (uint64_t hash : set.slots)
    if (hash != 0) sorted.push_back(hash);
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

void ClearVisitors(VisitorSet& set) {
  set.slots.clear();
  set.size = 0;
  set.has_zero = false;
}

}  // namespace dashboard

namespace dashboard {

// n = 20 needs at least 40 slots, so slots goes from 16 to 32 to 64.
void ReserveVisitors(VisitorSet& set, size_t n) {
  size_t slots = 16;
  while (slots < n * 2) slots *= 2;
  // The table only grows here and is never shrunk.
  if (slots > set.slots.size()) Rehash(set, slots);
}

}  // namespace dashboard
