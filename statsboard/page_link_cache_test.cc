#include "statsboard/page_link_cache.h"

#include <gtest/gtest.h>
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
    ASSERT_EQ(cache.Find(page_ref), nullptr) << page_ref;
    cache.Keep(page_ref, LinkOf(page_ref));
    if (const std::string* link = cache.Find(page_ref)) {
      EXPECT_EQ(*link, LinkOf(page_ref));
      ++kept;
    }
  }
  EXPECT_EQ(kept, half);
  for (size_t i = 0; i < 2 * PageLinkCache::kSlots; ++i) {
    const std::string page_ref = "page" + std::to_string(i);
    if (const std::string* link = cache.Find(page_ref)) EXPECT_EQ(*link, LinkOf(page_ref));
  }
}

TEST(PageLinkCache, KeepsTheFirstLinkAndNoLongOne) {
  PageLinkCache cache;
  cache.Keep("home", "<a href=/index.htm>/index.htm</a>");
  cache.Keep("home", "another");
  ASSERT_NE(cache.Find("home"), nullptr);
  EXPECT_EQ(*cache.Find("home"), "<a href=/index.htm>/index.htm</a>");
  EXPECT_EQ(cache.Find("Home"), nullptr);
  EXPECT_EQ(cache.Find("hom"), nullptr);

  cache.Keep("", "");  // a reference without a page: an empty cell
  ASSERT_NE(cache.Find(""), nullptr);
  EXPECT_EQ(*cache.Find(""), "");

  const std::string longest(PageLinkCache::kLongest - 4, 'x');
  cache.Keep("long", longest);
  ASSERT_NE(cache.Find("long"), nullptr);
  cache.Keep("longer", longest);
  EXPECT_EQ(cache.Find("longer"), nullptr);
}

}  // namespace
}  // namespace statsboard
