// Which requests count as a visit. A request that does not count still
// gets the image, showing the page's current count.
//
// Never counted: a HEAD request (no one sees the image), and, as the owner
// chooses in counter.ini:
// - a view of the builder's sample: the request's Referer names the
//   builder, "tagbuilder" in the same URL folder as the counter;
// - a visitor address in one of the owner's networks;
// - a User-Agent that holds one of the known crawler patterns (compared
//   ignoring ASCII case).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "counter/address.h"

namespace counter {

struct CountingRules {
  bool ignore_builder = true;
  bool ignore_crawlers = true;
  std::vector<Network> ignored_networks;
};

// What the rules look at, from the CGI environment.
struct VisitRequest {
  std::string method;       // REQUEST_METHOD
  std::string script_name;  // SCRIPT_NAME: the counter's own URL path
  std::string referer;      // HTTP_REFERER
  std::string user_agent;   // HTTP_USER_AGENT
  std::string address;      // REMOTE_ADDR
};

// The crawler patterns, read only when a rule needs them.
using CrawlerPatterns = std::function<std::vector<std::string>()>;

bool Counts(const CountingRules& rules, const VisitRequest& request, const CrawlerPatterns& crawlers);

// Whether the Referer's path is the builder's beside the counter at
// script_name.
bool FromBuilder(std::string_view referer, std::string_view script_name);

// The patterns of a crawler list: one a line, lower-cased; blank lines and
// lines starting with "#" left out.
std::vector<std::string> CrawlerPatternsOf(const std::vector<std::string>& lines);

}  // namespace counter
