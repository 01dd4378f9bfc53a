// A set of visitor hashes, for counting distinct visitors fast.
//
// Open addressing over a power-of-two table; the hashes are already well
// mixed, so their low bits pick the slot. Zero marks an empty slot, and the
// one hash that is zero is kept beside the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dashboard {

struct VisitorSet {
  std::vector<uint64_t> slots;
  size_t size = 0;
  bool has_zero = false;
};

// True when the hash was not in the set yet.
bool InsertVisitor(VisitorSet& set, uint64_t hash);
// The hashes, sorted.
std::vector<uint64_t> SortedVisitors(const VisitorSet& set);
void ClearVisitors(VisitorSet& set);
// Makes room for about n hashes at once, so that a set filled with a known
// number of them does not grow step by step.
void ReserveVisitors(VisitorSet& set, size_t n);

}  // namespace dashboard
