/*
 * Unit tests of the index: which texts BuildIndex accepts, and that the header, progress record
 * and table read back through ParseIndexHeader and DecodeSlot. They also check that a flipped byte
 * in the header refuses the whole index while one in the record drops only the progress. Further
 * tests show that another format mark is refused even with a valid checksum, and which lines
 * ReadCountField accepts. The table walk repeats BuildIndex's linear probing with a mask of 255
 * for 256 slots.
 */
#include "counter/count_index.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/hash.h"

namespace counter {
namespace {

const platform::FileStat kCounter{7, 1234, 40};

TEST(CountIndex, BuildsOnlyForTheFormTheCounterWrites) {
  // Empty text and a line without '=' still build; each refused text breaks the CR LF rule once: a
  // lone LF, an empty line, a lone CR, and a last line with no ending.
  const struct { const char* text; bool built; } cases[] = {
      {"", true},
      {"home=12\r\nnews=3\r\n", true},
      {"no equals here\r\nhome=1\r\n", true},
      {"home=12\nnews=3\r\n", false},
      {"home=12\r\n\r\nnews=3\r\n", false},
      {"home=12\rnews=3\r\n", false},
      {"home=12\r\nnews=3", false},
  };
  for (const auto& c : cases) EXPECT_EQ(BuildIndex(c.text, kCounter, {}).has_value(), c.built) << c.text;
}

// Every line with a reference is in the table at its offset, the first of
// two lines of one page before the second on its probe; the header and
// the record read back.
TEST(CountIndex, TableAndHeaderReadBack) {
  std::string text;
  // i % 90 makes page0..page9 appear twice (lines i and i + 90): 100 lines, so SlotsFor gives 256.
  for (int i = 0; i < 100; ++i) text += "page" + std::to_string(i % 90) + "=" + std::to_string(i) + "\r\n";
  // A negative modified time and a large one check that signed times survive the uint64_t storage.
  const LogProgress progress{3, 4, 500, 530, {7, 1234, 40, -5, 6}, {7, 1234, 40, 1765432100123456789, 8}};
  const std::string index = BuildIndex(text, kCounter, progress).value();
  std::optional<IndexHeader> header = ParseIndexHeader(index);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->counter.inode, 1234u);
  EXPECT_EQ(header->counter.size, 40u);
  EXPECT_EQ(header->slots, 256u);
  ASSERT_TRUE(header->progress);
  EXPECT_EQ(EncodeProgress(*header->progress), EncodeProgress(progress));
  EXPECT_EQ(header->progress->before, progress.before);
  EXPECT_EQ(header->progress->after, progress.after);
  ASSERT_EQ(index.size(), kIndexHeaderSize + 256 * kSlotSize);
  for (int page = 0; page < 90; ++page) {
    const std::string name = "page" + std::to_string(page);
    const uint64_t hash = PageHash(name);
    std::vector<uint64_t> found;
    // Walks the probe chain up to the first empty slot and keeps the offsets of matching hashes;
    // slots hold them in file order.
    for (uint64_t i = hash & 255;; i = (i + 1) & 255) {
      Slot slot = DecodeSlot(std::string_view(index).substr(kIndexHeaderSize + i * kSlotSize, kSlotSize));
      if (slot.hash == 0) break;
      if (slot.hash == hash) found.push_back(slot.offset);
    }
    // A line starts just after the "\n" before it; page0's first line starts at 0 with no "\n"
    // before it, so for page0 the first search finds its second line and both offsets are set
    // again below.
    std::vector<uint64_t> expected = {text.find("\n" + name + "=") + 1};
    if (page < 10) expected.push_back(text.find("\n" + name + "=", expected[0]) + 1);
    if (page == 0) expected[0] = 0, expected[1] = text.find("\npage0=") + 1;
    EXPECT_EQ(found, expected) << name;
  }
}

// A damaged header makes the whole index unusable; a damaged record only
// the record.
TEST(CountIndex, DamageIsSeen) {
  const std::string index = BuildIndex("home=1\r\n", kCounter, {1, 2, 3, 3}).value();
  for (size_t at = 0; at < kIndexHeaderSize; ++at) {
    // Bytes 48..63 and those from 184 on are padding that no checksum covers.
    if ((at >= 48 && at < kProgressOffset) || at >= kProgressOffset + 120) continue;  // unused
    std::string damaged = index;
    damaged[at] ^= 0x10;
    std::optional<IndexHeader> header = ParseIndexHeader(damaged);
    // Flipping bit 0x10 in bytes 0..47 breaks the mark or the header checksum; in the record it
    // breaks only the record checksum.
    if (at < kProgressOffset) {
      EXPECT_FALSE(header) << at;
    } else {
      ASSERT_TRUE(header) << at;
      EXPECT_FALSE(header->progress) << at;
    }
  }
  EXPECT_FALSE(ParseIndexHeader(index.substr(0, kIndexHeaderSize - 1)));
}

// An index of another format is not read, even with checksums that hold.
TEST(CountIndex, AnotherFormatMarkIsRefused) {
  std::string index = BuildIndex("home=1\r\n", kCounter, {1, 2, 3, 3}).value();
  ASSERT_TRUE(ParseIndexHeader(index));
  // The checksum is recomputed so that only the mark, "HCINDEX2" instead of "HCINDEX3", tells the
  // index apart.
  index[7] = '2';
  const uint64_t checksum = platform::HashBytes(std::string_view(index).substr(0, 40));
  std::memcpy(index.data() + 40, &checksum, 8);
  EXPECT_FALSE(ParseIndexHeader(index));
}

TEST(CountIndex, ReadsOnlyCountsItCanChangeInPlace) {
  // The cases: a lone zero, text after the CR LF, the largest int, one above it, eleven digits, a
  // leading zero, no digits, a space, a lone LF, no ending, a longer page name and another case.
  const struct { const char* line; std::optional<int64_t> count; } cases[] = {
      {"home=0\r\n", 0},
      {"home=12\r\nnews", 12},
      {"home=2147483647\r\n", 2147483647},
      {"home=2147483648\r\n", std::nullopt},
      {"home=12345678901\r\n", std::nullopt},
      {"home=012\r\n", std::nullopt},
      {"home=\r\n", std::nullopt},
      {"home= 1\r\n", std::nullopt},
      {"home=1\n", std::nullopt},
      {"home=1", std::nullopt},
      {"homepage=1\r\n", std::nullopt},
      {"Home=1\r\n", std::nullopt},
  };
  for (const auto& c : cases) {
    std::optional<CountField> field = ReadCountField(c.line, "home");
    ASSERT_EQ(field.has_value(), c.count.has_value()) << c.line;
    if (!field) continue;
    EXPECT_EQ(field->count, *c.count) << c.line;
    // The digits start after "home=", 5 bytes into the line.
    EXPECT_EQ(field->digits_at, 5u);
    EXPECT_EQ(field->digits, std::to_string(*c.count).size());
  }
}

}  // namespace
}  // namespace counter
