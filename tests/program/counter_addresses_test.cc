// The address forms the counter can keep, followed through to the viewer's
// visitor view: what the log stores is what the viewer shows and filters.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "tests/support/cgi_site.h"

namespace {

using testsupport::ReadFile;
using testsupport::Site;

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  // Searching again from at + 1 also counts overlapping occurrences.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The addresses of the log, in file order.
std::vector<std::string> LoggedAddresses(const std::string& log) {
  std::vector<std::string> addresses;
  // A log line is a 14-digit time, a space, the page, then the address between semicolons and CR
  // LF; group 1 is the address.
  static const std::regex line("[0-9]{14} [a-z]+;([^;]*);\r\n");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
    addresses.push_back((*it)[1]);
  return addresses;
}

TEST(CounterAddresses, TheViewerSelectsAVisitorByWhatTheLogKeeps) {
  const struct { const char* form; std::vector<std::string> expected; } cases[] = {
      {"full", {"2001:db8:1:2::7", "2001:DB8:1:2:0::7", "2001:db8:1:3::9", "::ffff:192.0.2.7"}},  // as given
      {"short", {"2001:db8:1::", "2001:db8:1::", "2001:db8:1::", "192.0.2.0"}},
      {"hash", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    Site counter(COUNTER_BIN);
    counter.Put("counter.ini", std::string("[MAIN]\r\nstoreaddress=") + c.form + "\r\n");
    for (const char* address : {"2001:db8:1:2::7", "2001:DB8:1:2:0::7", "2001:db8:1:3::9", "::ffff:192.0.2.7"})
      counter.Run({{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", "page=home"}, {"REMOTE_ADDR", address}});
    const std::string log = ReadFile(counter.Path("counter.log"));
    std::vector<std::string> stored = LoggedAddresses(log);
    ASSERT_EQ(stored.size(), 4u) << log;
    if (c.expected.empty()) {
      // The first two addresses are one address in two spellings, so their pseudonyms must match;
      // the third and the mapped one differ.
      EXPECT_EQ(stored[0], stored[1]);  // one visitor, one pseudonym
      for (const std::string& address : stored) EXPECT_TRUE(std::regex_match(address, std::regex("[0-9a-f]{16}")));
      EXPECT_NE(stored[0], stored[2]);
      EXPECT_NE(stored[2], stored[3]);
      namespace fs = std::filesystem;
      // The key behind the pseudonyms is expected to be readable and writable by the owner alone.
      EXPECT_EQ(fs::status(counter.Path("counter.key")).permissions() & fs::perms::all,
                fs::perms::owner_read | fs::perms::owner_write);
    } else {
      EXPECT_EQ(stored, c.expected) << log;
      // Only the hash form keeps a key.
      EXPECT_FALSE(std::filesystem::exists(counter.Path("counter.key")));
    }

    Site viewer(STATSBOARD_BIN);
    viewer.Put("counter.log", log);
    viewer.Put("counter.txt", ReadFile(counter.Path("counter.txt")));
    const std::string& first = stored[0];
    // The expected row count differs by form: 1 for full (the upper-case spelling stays distinct),
    // 3 for short and 2 for hash.
    const size_t visits = static_cast<size_t>(std::count(stored.begin(), stored.end(), first));
    std::string page = viewer.Get("reqtype=ipselect&ipaddr=" + first).page;
    // The white rows counted here are the visits that the viewer lists.
    EXPECT_EQ(Count(page, "<tr bgcolor=#FFFFFF>"), visits) << page;
    EXPECT_EQ(Count(page, "?reqtype=ipselect&ipaddr=" + first + ">" + first + "</a></td></tr>"), visits) << page;
    page = viewer.Get("reqtype=viewlog").page;
    // The full log view shows all four visits, of which exactly visits link to the first address.
    EXPECT_EQ(Count(page, "<tr bgcolor=#FFFFFF>"), 4u) << page;
    EXPECT_EQ(Count(page, "?reqtype=ipselect&ipaddr=" + first + ">" + first + "</a></td></tr>"), visits) << page;
  }
}

}  // namespace
