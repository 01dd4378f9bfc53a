#include "platform/hash.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace platform {
namespace {

// Values that estimates and stored files depend on: a change of the hash
// must be a deliberate one.
TEST(HashBytes, KeepsItsValues) {
  EXPECT_EQ(HashBytes(""), 0xe220a8397b1dcdafULL);
  EXPECT_EQ(HashBytes("10.0.0.1"), HashBytes(std::string("10.0.0.1")));
}

// Every length up to three words, every byte place: a changed byte, an
// added zero byte or a cut changes the hash.
TEST(HashBytes, EveryByteAndTheLengthCount) {
  std::set<uint64_t> seen;
  for (size_t n = 0; n <= 24; ++n) {
    std::string text(n, 'a');
    EXPECT_TRUE(seen.insert(HashBytes(text)).second) << n;
    text.push_back('\0');
    EXPECT_TRUE(seen.insert(HashBytes(text)).second) << n;
    text.pop_back();
    for (size_t at = 0; at < n; ++at) {
      std::string changed = text;
      changed[at] = 'b';
      EXPECT_TRUE(seen.insert(HashBytes(changed)).second) << n << " " << at;
    }
  }
}

}  // namespace
}  // namespace platform
