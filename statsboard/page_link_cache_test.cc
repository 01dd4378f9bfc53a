#include "statsboard/page_link_cache.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace statsboard {
namespace {

std::string LinkOf(const std::string& page_ref) { return "<a href=/" + page_ref + ">/" + page_ref + "</a>"; }

// Many references: each found one gives its own link, never another's; up
// to half the slots they are kept, and past half none is.
TEST(PageLinkCache, FindsOnlyWhatItKeptForThatReferenceUpToHalfItsSlots) {
  PageLinkCache cache;
  const size_t half = PageLinkCache::kSlots / 2;
  size_t kept = 0;
  for (size_t i = 0; i < 2 * PageLinkCache::kSlots; ++i) {
    const std::string page_ref = "page" + std::to_string(i);
    ASSERT_FALSE(cache.Find(page_ref)) << page_ref;
    cache.Keep(page_ref, LinkOf(page_ref));
    if (const auto link = cache.Find(page_ref)) {
      EXPECT_EQ(*link, LinkOf(page_ref));
      ++kept;
    }
  }
  EXPECT_EQ(kept, half);
  for (size_t i = 0; i < 2 * PageLinkCache::kSlots; ++i) {
    const std::string page_ref = "page" + std::to_string(i);
    if (const auto link = cache.Find(page_ref)) {
      EXPECT_EQ(*link, LinkOf(page_ref));
    }
  }
}

TEST(PageLinkCache, KeepsTheFirstLinkAndNoLongOne) {
  PageLinkCache cache;
  cache.Keep("home", "<a href=/index.htm>/index.htm</a>");
  cache.Keep("home", "another");
  ASSERT_TRUE(cache.Find("home"));
  EXPECT_EQ(*cache.Find("home"), "<a href=/index.htm>/index.htm</a>");
  EXPECT_FALSE(cache.Find("Home"));
  EXPECT_FALSE(cache.Find("hom"));

  cache.Keep("", "");  // a reference without a page: an empty cell
  ASSERT_TRUE(cache.Find(""));
  EXPECT_EQ(*cache.Find(""), "");

  const std::string longest(PageLinkCache::kLongest - 4, 'x');
  cache.Keep("long", longest);
  ASSERT_TRUE(cache.Find("long"));
  cache.Keep("longer", longest);
  EXPECT_FALSE(cache.Find("longer"));
}

// References of every size up to 40 bytes that differ from each other in
// one byte only, at its start, middle or end: short ones are compared by
// their bytes read in overlapping loads, long ones by hash and bytes.
TEST(PageLinkCache, TellsApartReferencesThatDifferInOneByteAtAnySize) {
  PageLinkCache cache;
  std::set<std::string> refs;
  for (size_t size = 0; size <= 40; ++size) {
    const std::string base(size, 'p');
    refs.insert(base);
    for (size_t at : {size_t{0}, size / 2, size - 1})
      if (at < size) {
        std::string changed = base;
        changed[at] = 'q';
        refs.insert(changed);
      }
  }
  for (const std::string& ref : refs) cache.Keep(ref, LinkOf(ref));
  size_t found = 0;
  for (const std::string& ref : refs)
    if (const auto link = cache.Find(ref)) {
      EXPECT_EQ(*link, LinkOf(ref)) << ref;
      ++found;
    }
  EXPECT_EQ(found, refs.size());
  EXPECT_FALSE(cache.Find(std::string(41, 'p')));
  EXPECT_FALSE(cache.Find(std::string(12, 'p') + "r"));
}

}  // namespace
}  // namespace statsboard
