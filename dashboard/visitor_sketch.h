// Distinct visitors of a long period, estimated.
//
// Counting the visitors of a long period exactly means holding every
// visitor of it, which for a large old log is more memory than a request
// may take. A sketch (HyperLogLog, 4,096 one-byte registers) takes the
// 64-bit hash of each visit's address and estimates how many distinct
// hashes it saw, to about 1.6 % (one standard error), nearly exact for a
// few visitors. The
// estimate depends only on the set of hashes, not on their order or
// repeats, so every way of reading the same visits gives the same figure.
#pragma once

#include <cstdint>
#include <vector>

namespace dashboard {

// Periods up to this long have their visitors counted exactly.
inline constexpr int64_t kExactVisitorDays = 31;

struct VisitorSketch {
  std::vector<uint8_t> registers;  // empty until the first visitor
};

void AddVisitor(VisitorSketch& sketch, uint64_t address_hash);
int64_t EstimateVisitors(const VisitorSketch& sketch);

}  // namespace dashboard
