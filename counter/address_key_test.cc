/*
 * Tests CurrentAddressKey against a key file in a fresh temporary folder for each test. It checks
 * when the key is made, its mode, its reuse within the rotation period, its renewal when stale,
 * stamped later or unreadable, and the empty result where the folder is missing.
 */
#include "counter/address_key.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace counter {
namespace {

namespace fs = std::filesystem;

// mkdtemp fills in the X's with a new folder, and the destructor removes it with its contents, so
// no test sees another's key file.
struct KeyDir {
  KeyDir() {
    char name[] = "/tmp/address_key_XXXXXX";
    dir = ::mkdtemp(name);
    path = dir + "/counter.key";
  }
  ~KeyDir() { fs::remove_all(dir); }
  std::string dir, path;
};

TEST(CurrentAddressKey, IsMadeOnFirstUseAndKeptPrivate) {
  KeyDir k;
  const std::time_t now = 1700000000;
  std::optional<HashKey> first = CurrentAddressKey(k.path, now, 30);
  ASSERT_TRUE(first);
  EXPECT_EQ(fs::status(k.path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  std::ifstream in(k.path);
  std::string hex, made;
  in >> hex >> made;
  EXPECT_EQ(hex.size(), 32u);
  EXPECT_EQ(made, "1700000000");
  // 29 days is under 30 times 86400 seconds, so the same key comes back.
  EXPECT_EQ(CurrentAddressKey(k.path, now + 29 * 86400, 30), first);
  // A single entry shows the replace left no other file beside the key.
  EXPECT_EQ(std::distance(fs::directory_iterator(k.dir), fs::directory_iterator()), 1);
}

// A key past its days, stamped in the future or unreadable is made anew;
// with 0 days a key is kept for ever.
TEST(CurrentAddressKey, IsMadeAnewOnTheOwnersSchedule) {
  KeyDir k;
  const std::time_t now = 1700000000;
  const HashKey first = CurrentAddressKey(k.path, now, 7).value();
  EXPECT_EQ(CurrentAddressKey(k.path, now + 100 * 86400, 0), first);
  // Exactly 7 days is not less than 7 times 86400, so the key is stale here.
  const HashKey second = CurrentAddressKey(k.path, now + 7 * 86400, 7).value();
  EXPECT_NE(second, first);
  EXPECT_EQ(CurrentAddressKey(k.path, now + 8 * 86400, 7), second);
  // Asked at now, the second key's stamp lies in the future, so a third key is made.
  EXPECT_NE(CurrentAddressKey(k.path, now, 7), second);  // the clock went back
  // A file that is empty, has too few digits, a non-hex digit, no time line or a time that is no
  // number.
  for (const char* broken : {"", "00112233\n1700000000\n", "zz112233445566778899aabbccddeeff\n1\n",
                             "00112233445566778899aabbccddeeff\n", "00112233445566778899aabbccddeeff\nsoon\n"}) {
    std::ofstream(k.path, std::ios::binary) << broken;
    std::optional<HashKey> key = CurrentAddressKey(k.path, now, 7);
    ASSERT_TRUE(key) << broken;
    // The key made over a broken file is what the next call reads back.
    EXPECT_EQ(CurrentAddressKey(k.path, now, 7), key) << broken;
  }
}

TEST(CurrentAddressKey, GivesNothingWhereNoKeyCanBeKept) {
  EXPECT_FALSE(CurrentAddressKey("/nonexistent-dir/counter.key", 1700000000, 30));
}

}  // namespace
}  // namespace counter
