/*
 * Decides whether a request counts as a visit by testing it in turn against the HEAD method, the
 * builder's Referer, the ignored networks and the crawler patterns, and the first match refuses
 * it. Crawler patterns come through a callback that is called only when that rule is on and a
 * User-Agent is present.
 */
#include "counter/visit_rules.h"

#include "platform/text.h"

namespace counter {

namespace {

// The path of a URL: after "scheme://host", up to "?" or "#".
std::string_view UrlPath(std::string_view url) {
  size_t scheme = url.find("://");
  if (scheme != std::string_view::npos) {
    size_t path = url.find('/', scheme + 3);
    url = path == std::string_view::npos ? std::string_view() : url.substr(path);
  }
  return url.substr(0, url.find_first_of("?#"));
}

bool IsCrawler(std::string_view user_agent, const std::vector<std::string>& patterns) {
  const std::string agent = platform::LowerCase(user_agent);
  for (const std::string& pattern : patterns)
    if (agent.find(pattern) != std::string::npos) return true;
  return false;
}

}  // namespace

bool FromBuilder(std::string_view referer, std::string_view script_name) {
  size_t slash = script_name.rfind('/');
  if (slash == std::string_view::npos) return false;
  std::string builder(script_name.substr(0, slash + 1));
  builder += "tagbuilder";
  return UrlPath(referer) == builder;
}

std::vector<std::string> CrawlerPatternsOf(const std::vector<std::string>& lines) {
  std::vector<std::string> patterns;
  for (const std::string& line : lines) {
    std::string pattern = platform::LowerCase(platform::Trim(line));
    if (!pattern.empty() && pattern[0] != '#') patterns.push_back(std::move(pattern));
  }
  return patterns;
}

bool Counts(const CountingRules& rules, const VisitRequest& request, const CrawlerPatterns& crawlers) {
  if (request.method == "HEAD") return false;
  if (rules.ignore_builder && FromBuilder(request.referer, request.script_name)) return false;
  if (!rules.ignored_networks.empty()) {
    std::optional<platform::IpAddress> address = platform::ParseIpAddress(request.address);
    if (address && InAnyNetwork(*address, rules.ignored_networks)) return false;
  }
  if (rules.ignore_crawlers && !request.user_agent.empty() && IsCrawler(request.user_agent, crawlers()))
    return false;
  return true;
}

}  // namespace counter
