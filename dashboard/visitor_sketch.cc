#include "dashboard/visitor_sketch.h"

#include <array>
#include <cmath>

namespace dashboard {

namespace {

constexpr int kIndexBits = 12;
constexpr size_t kRegisters = size_t{1} << kIndexBits;

// The address hash is a good mix already; this spreads it once more so
// that the register index and the run of zeros use independent bits.
uint64_t Spread(uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return x;
}

}  // namespace

void AddVisitor(VisitorSketch& sketch, uint64_t address_hash) {
  if (sketch.registers.empty()) sketch.registers.assign(kRegisters, 0);
  const uint64_t hash = Spread(address_hash);
  const size_t index = hash >> (64 - kIndexBits);
  // The rank of the first set bit among the other 52, 1 for the highest.
  const uint64_t rest = (hash << kIndexBits) | (uint64_t{1} << (kIndexBits - 1));
  const uint8_t rank = static_cast<uint8_t>(__builtin_clzll(rest) + 1);
  if (sketch.registers[index] < rank) sketch.registers[index] = rank;
}

// Ertl's estimator ("New cardinality estimation algorithms for
// HyperLogLog sketches", 2017): from the histogram of the registers, without
// a switch to another estimate at small counts, so that it has no bias
// where such a switch would leave one.
namespace {

constexpr int kRankBits = 64 - kIndexBits;

double Sigma(double x) {
  if (x == 1) return INFINITY;
  double y = 1, z = x, previous;
  do {
    x *= x;
    previous = z;
    z += x * y;
    y += y;
  } while (previous != z);
  return z;
}

double Tau(double x) {
  if (x == 0 || x == 1) return 0;
  double y = 1, z = 1 - x, previous;
  do {
    x = std::sqrt(x);
    previous = z;
    y *= 0.5;
    z -= (1 - x) * (1 - x) * y;
  } while (previous != z);
  return z / 3;
}

}  // namespace

int64_t EstimateVisitors(const VisitorSketch& sketch) {
  if (sketch.registers.empty()) return 0;
  std::array<double, kRankBits + 2> histogram{};
  for (uint8_t r : sketch.registers) ++histogram[r];
  const double m = static_cast<double>(kRegisters);
  double z = m * Tau(1 - histogram[kRankBits + 1] / m);
  for (int k = kRankBits; k >= 1; --k) z = 0.5 * (z + histogram[static_cast<size_t>(k)]);
  z += m * Sigma(histogram[0] / m);
  return static_cast<int64_t>(std::llround(m * m / (2 * std::log(2.0)) / z));
}

}  // namespace dashboard
