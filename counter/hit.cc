/*
 * Answers one hit of the counter. AnswerHit parses the query, lets CountVisit settle the text to
 * show, then writes the response header and the SVG image. CountVisit returns "?" for a missing or
 * unstorable page before reading counter.ini, and shows the stored count when the visit rules say
 * the visit does not count. Otherwise it gets the address in the configured form and has
 * RecordVisit write the log line and the count, showing its result or "?". The crawler list is
 * read only if the visit rules ask for it.
 */
#include "counter/hit.h"

#include <optional>
#include <vector>

#include "counter/address.h"
#include "counter/address_key.h"
#include "counter/config.h"
#include "counter/count_files.h"
#include "counter/image.h"
#include "counter/page_list.h"
#include "counter/request.h"
#include "counter/visit_rules.h"
#include "platform/directory.h"
#include "platform/failure.h"
#include "platform/text_file.h"

namespace counter {

namespace {

VisitRequest VisitOf(const platform::RequestVariable& variable) {
  VisitRequest visit;
  visit.method = variable("REQUEST_METHOD");
  visit.script_name = variable("SCRIPT_NAME");
  visit.referer = variable("HTTP_REFERER");
  visit.user_agent = variable("HTTP_USER_AGENT");
  visit.address = variable("REMOTE_ADDR");
  return visit;
}

std::vector<std::string> LoadCrawlerPatterns(const std::string& dir) {
  const std::string path = dir + "/" + kCrawlerFile;
  // A missing or unreadable crawler file gives no patterns, so the hit is still judged.
  if (!platform::FileExists(path)) return {};
  try {
    return CrawlerPatternsOf(platform::LoadLines(path));
  } catch (const platform::Failure&) {
    return {};
  }
}

// The visitor address in the form counter.ini asks for; nothing when the
// key of a hashed address cannot be had.
std::optional<std::string> LoggedAddress(const CounterConfig& config, const std::string& remote_addr,
                                         std::time_t now) {
  HashKey key{};
  // Only the hashed form needs a key, and its key file lives in the visit log's folder.
  if (config.address_form == AddressForm::kHashed) {
    if (config.log_path.empty()) return std::nullopt;  // no log, so no folder for the key
    std::optional<HashKey> current = CurrentAddressKey(
        platform::DirectoryOf(config.log_path) + "/" + kAddressKeyFile, now, config.address_key_days);
    if (!current) return std::nullopt;
    key = *current;
  }
  return StoredAddress(remote_addr, config.address_form, key);
}

std::string Shown(std::optional<int64_t> count) { return count ? std::to_string(*count) : "?"; }

std::string CountVisit(const HitPlace& place, const CounterRequest& request,
                       const platform::RequestVariable& variable) {
  // This check comes before counter.ini is read, so an uncountable request reads and writes no
  // file.
  if (!request.page || !StorablePage(*request.page)) return "?";
  const std::string& page = *request.page;
  const CounterConfig config = ReadCounterConfig(place.program_dir);
  const VisitRequest visit = VisitOf(variable);
  // The lambda defers reading crawlers.txt until Counts calls it.
  if (!Counts(config.counting, visit, [&] { return LoadCrawlerPatterns(place.program_dir); }))
    return Shown(StoredPageCount(config.stat_path, page));
  const std::optional<std::string> address = LoggedAddress(config, visit.address, place.now);
  if (!address) return "?";  // no address may be stored other than as the owner chose
  // Given the number of pages, a new page is let in when "listedpagesonly" is off and the count is
  // below "maxpages"; otherwise only if the page list names it, e.g. with maxpages 100 and 100
  // pages, only a listed page.
  auto may_add = [&](size_t pages) {
    if (!config.listed_pages_only && pages < config.max_pages) return true;
    return IsListedPage(config.page_path, page);
  };
  return Shown(RecordVisit(config.stat_path, config.log_path, page,
                           FormatVisitLine(place.now, page, *address), may_add));
}

}  // namespace

void AnswerHit(const HitPlace& place, const platform::RequestVariable& variable, platform::Output& out) {
  const CounterRequest request = ParseQuery(variable("QUERY_STRING"));
  // The visit is settled before any output, so the header and image are written only once the text
  // to show is known.
  const std::string shown = CountVisit(place, request, variable);
  // Every view must reach the program, so browsers and proxies keep no copy.
  platform::Write(out, "Content-type: image/svg+xml\r\nCache-Control: no-store\r\n\r\n");
  platform::Write(out, DrawCounterImage(shown, request.image, ImageFoldersFor(place.program_dir)));
}

}  // namespace counter
