#include "dashboard/visitor_sketch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "platform/hash.h"

namespace dashboard {
namespace {

// The error of the estimate over random address sets of each size, from a
// few visitors to a million: every estimate within 6 % (nearly four
// standard errors of 4,096 registers) or 2 visitors, and the mean error
// within 2 %.
// The figures are printed for the record.
TEST(VisitorSketchTest, EstimateIsWithinItsStatedError) {
  std::mt19937_64 random(2026);
  for (int64_t visitors : {1, 10, 100, 1000, 3000, 10000, 100000, 1000000}) {
    const int trials = visitors >= 100000 ? 4 : 40;
    double worst = 0, sum = 0;
    for (int trial = 0; trial < trials; ++trial) {
      VisitorSketch sketch;
      const uint64_t base = random();
      for (int64_t i = 0; i < visitors; ++i) {
        // Addresses as a log holds them, each visiting now and then twice.
        char address[32];
        std::snprintf(address, sizeof address, "10.%llu.%lld", static_cast<unsigned long long>(base % 1000),
                      static_cast<long long>(i));
        AddVisitor(sketch, platform::HashBytes(address));
        if (i % 3 == 0) AddVisitor(sketch, platform::HashBytes(address));
      }
      const int64_t estimate = EstimateVisitors(sketch);
      const double error = std::abs(static_cast<double>(estimate - visitors)) / static_cast<double>(visitors);
      EXPECT_LE(std::abs(estimate - visitors), std::max<int64_t>(2, visitors * 6 / 100)) << visitors;
      worst = std::max(worst, error);
      sum += error;
    }
    EXPECT_LE(sum / trials, 0.02) << visitors;
    std::printf("visitors %8lld: mean error %.2f %%, worst %.2f %% over %d sets\n", static_cast<long long>(visitors),
                100 * sum / trials, 100 * worst, trials);
  }
}

TEST(VisitorSketchTest, OnlyTheSetOfHashesCounts) {
  std::vector<uint64_t> hashes;
  for (int i = 0; i < 5000; ++i) hashes.push_back(platform::HashBytes("192.0.2." + std::to_string(i)));
  VisitorSketch in_order, shuffled;
  for (uint64_t hash : hashes) AddVisitor(in_order, hash);
  std::mt19937 random(3);
  std::shuffle(hashes.begin(), hashes.end(), random);
  for (uint64_t hash : hashes) AddVisitor(shuffled, hash);
  for (size_t i = 0; i < hashes.size(); i += 7) AddVisitor(shuffled, hashes[i]);
  EXPECT_EQ(in_order.registers, shuffled.registers);
  EXPECT_EQ(EstimateVisitors(VisitorSketch{}), 0);
}

}  // namespace
}  // namespace dashboard
