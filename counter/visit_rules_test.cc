/*
 * Tests the builder check on Referer paths, and the counting rules on a table of requests, both
 * with every rule on and with every rule off.
 */
#include "counter/visit_rules.h"

#include <gtest/gtest.h>

namespace counter {
namespace {

TEST(FromBuilder, ComparesTheRefererPathWithTheBuildersBesideTheCounter) {
  // For the script "/hits/counter.exe" the builder path is "/hits/tagbuilder", so a Referer of
  // "/cgi-bin/tagbuilder" does not match; a path found only in the query string, a Referer with no
  // path and a script without "/" never match.
  const struct { const char* referer; const char* script; bool builder; } cases[] = {
      {"http://example.org/cgi-bin/tagbuilder", "/cgi-bin/counter.exe", true},
      {"https://example.org:8443/cgi-bin/tagbuilder?page=home&style=0", "/cgi-bin/counter.exe", true},
      {"http://example.org/cgi-bin/tagbuilder#sample", "/cgi-bin/counter.exe", true},
      {"/cgi-bin/tagbuilder", "/cgi-bin/counter.exe", true},
      {"http://example.org/tagbuilder", "/counter.exe", true},
      {"http://example.org/cgi-bin/tagbuilder", "/hits/counter.exe", false},
      {"http://example.org/cgi-bin/tagbuilder2", "/cgi-bin/counter.exe", false},
      {"http://example.org/shop/cgi-bin/tagbuilder", "/cgi-bin/counter.exe", false},
      {"http://example.org/index.htm?from=/cgi-bin/tagbuilder", "/cgi-bin/counter.exe", false},
      {"http://example.org", "/cgi-bin/counter.exe", false},
      {"", "/cgi-bin/counter.exe", false},
      {"http://example.org/cgi-bin/tagbuilder", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(FromBuilder(c.referer, c.script), c.builder) << c.referer << " " << c.script;
}

TEST(Counts, LeavesOutWhatTheRulesName) {
  CountingRules rules;
  rules.ignored_networks = ParseNetworks("192.0.2.0/24 2001:db8::/32");
  int loads = 0;
  // Counts how often the pattern list is requested, to show it is read only when the crawler rule
  // is on.
  const CrawlerPatterns crawlers = [&] {
    ++loads;
    return CrawlerPatternsOf({"# comment", "", "  GoogleBot ", "curl/"});
  };
  auto visit = [](const char* method, const char* referer, const char* agent, const char* address) {
    return VisitRequest{method, "/cgi-bin/counter.exe", referer, agent, address};
  };
  const char* browser = "Mozilla/5.0 (X11; Linux x86_64) Firefox/120.0";
  const struct { VisitRequest request; bool counts; } cases[] = {
      {visit("GET", "http://example.org/index.htm", browser, "203.0.113.5"), true},
      {visit("POST", "", "", ""), true},
      {visit("HEAD", "", browser, "203.0.113.5"), false},
      {visit("GET", "http://example.org/cgi-bin/tagbuilder", browser, "203.0.113.5"), false},
      {visit("GET", "", browser, "192.0.2.200"), false},
      {visit("GET", "", browser, "::ffff:192.0.2.1"), false},
      {visit("GET", "", browser, "2001:db8:5::1"), false},
      {visit("GET", "", browser, "2001:db9::1"), true},
      {visit("GET", "", "Mozilla/5.0 (compatible; Googlebot/2.1; +http://www.google.com/bot.html)", ""), false},
      {visit("GET", "", "CURL/8.0", ""), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Counts(rules, c.request, crawlers), c.counts)
        << c.request.method << " " << c.request.referer << " " << c.request.user_agent << " " << c.request.address;

  // Each rule can be turned off, and the list is read only when needed.
  rules = CountingRules{false, false, {}};
  loads = 0;
  for (const auto& c : cases)
    EXPECT_EQ(Counts(rules, c.request, crawlers), c.request.method != "HEAD") << c.request.user_agent;
  EXPECT_EQ(loads, 0);
}

}  // namespace
}  // namespace counter
