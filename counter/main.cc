// counter: the hit counter's image program, a CGI called from an image tag.
//
// Each request that counts (visit_rules.h) adds one visit to its page
// (counter file and visit log, see count_files.h) and answers with an SVG
// image of the new count; one that does not count gets the page's current
// count. A request that cannot be counted (no page, a page reference the
// files cannot hold, a new page that counter.ini's "maxpages" or
// "listedpagesonly" keeps out, files that cannot be written) still gets an
// image, showing "?", and changes no file.
//
// It runs as a CGI program, or unchanged as a FastCGI responder when the
// web server starts it that way (platform/responder.h).
//
// A visit is counted only once its log line is written, and a visit that
// a crash left in the log uncounted is counted by the next hit
// (count_files.h): the counts are never ahead of the log, and the counter
// file is never half written.
#include <string>

#include "counter/address.h"
#include "counter/address_key.h"
#include "counter/config.h"
#include "counter/count_files.h"
#include "counter/image.h"
#include "counter/page_list.h"
#include "counter/request.h"
#include "counter/visit_rules.h"
#include "platform/clock.h"
#include "platform/directory.h"
#include "platform/failure.h"
#include "platform/responder.h"
#include "platform/text_file.h"

namespace {

counter::VisitRequest VisitOf(const platform::RequestVariable& variable) {
  counter::VisitRequest visit;
  visit.method = variable("REQUEST_METHOD");
  visit.script_name = variable("SCRIPT_NAME");
  visit.referer = variable("HTTP_REFERER");
  visit.user_agent = variable("HTTP_USER_AGENT");
  visit.address = variable("REMOTE_ADDR");
  return visit;
}

std::vector<std::string> LoadCrawlerPatterns(const std::string& dir) {
  const std::string path = dir + "/" + counter::kCrawlerFile;
  if (!platform::FileExists(path)) return {};
  try {
    return counter::CrawlerPatternsOf(platform::LoadLines(path));
  } catch (const platform::Failure&) {
    return {};
  }
}

// The visitor address in the form counter.ini asks for; nothing when the
// key of a hashed address cannot be had.
std::optional<std::string> LoggedAddress(const counter::CounterConfig& config, const std::string& remote_addr) {
  counter::HashKey key{};
  if (config.address_form == counter::AddressForm::kHashed) {
    if (config.log_path.empty()) return std::nullopt;  // no log, so no folder for the key
    std::optional<counter::HashKey> current = counter::CurrentAddressKey(
        platform::DirectoryOf(config.log_path) + "/" + counter::kAddressKeyFile, platform::Now(),
        config.address_key_days);
    if (!current) return std::nullopt;
    key = *current;
  }
  return counter::StoredAddress(remote_addr, config.address_form, key);
}

std::string Shown(std::optional<int64_t> count) { return count ? std::to_string(*count) : "?"; }

// The program's directory; the current one when /proc cannot tell.
std::string ProgramDirectory() {
  std::string dir = platform::ExecutableDirectory();
  if (dir.empty()) dir.assign(1, '.');
  return dir;
}

std::string CountVisit(const counter::CounterRequest& request, const platform::RequestVariable& variable) {
  if (!request.page || !counter::StorablePage(*request.page)) return "?";
  const std::string& page = *request.page;
  const std::string dir = ProgramDirectory();
  const counter::CounterConfig config = counter::ReadCounterConfig(dir);
  const counter::VisitRequest visit = VisitOf(variable);
  if (!counter::Counts(config.counting, visit, [&] { return LoadCrawlerPatterns(dir); }))
    return Shown(counter::StoredPageCount(config.stat_path, page));
  const std::optional<std::string> address = LoggedAddress(config, visit.address);
  if (!address) return "?";  // no address may be stored other than as the owner chose
  auto may_add = [&](size_t pages) {
    if (!config.listed_pages_only && pages < config.max_pages) return true;
    return counter::IsListedPage(config.page_path, page);
  };
  return Shown(counter::RecordVisit(config.stat_path, config.log_path, page,
                                    counter::FormatVisitLine(platform::Now(), page, *address),
                                    may_add));
}

std::string Answer(const platform::RequestVariable& variable) {
  const counter::CounterRequest request = counter::ParseQuery(variable("QUERY_STRING"));
  const std::string shown = CountVisit(request, variable);
  // Every view must reach the program, so browsers and proxies keep no copy.
  std::string response = "Content-type: image/svg+xml\r\nCache-Control: no-store\r\n\r\n";
  response += counter::DrawCounterImage(shown, request.image,
                                        counter::ImageFoldersFor(ProgramDirectory()));
  return response;
}

}  // namespace

int main() { return platform::ServeRequests(Answer); }
