// counter: the hit counter's image program, a CGI called from an image tag.
//
// Each request counts one visit to its page (counter file and visit log, see
// count_files.h) and answers with an SVG image of the new count. A request
// that cannot be counted (no page, a page reference the files cannot hold,
// a new page beyond the bound of counter.ini's "maxpages" that the
// page-reference file does not list, files that cannot be written) still
// gets an image, showing "?", and changes no file.
#include <string>
#include <unistd.h>

#include "counter/config.h"
#include "counter/count_files.h"
#include "counter/image.h"
#include "counter/page_list.h"
#include "counter/request.h"
#include "platform/clock.h"
#include "platform/directory.h"
#include "platform/environment.h"
#include "platform/output.h"

namespace {

std::string CountVisit(const counter::CounterRequest& request) {
  if (!request.page || !counter::StorablePage(*request.page)) return "?";
  const std::string& page = *request.page;
  std::string dir = platform::ExecutableDirectory();
  if (dir.empty()) dir.assign(1, '.');  // no /proc: the current directory
  const counter::CounterConfig config = counter::ReadCounterConfig(dir);
  auto may_add = [&](size_t pages) {
    return pages < config.max_pages || counter::IsListedPage(config.page_path, page);
  };
  std::optional<int64_t> count = counter::RecordVisit(
      config.stat_path, config.log_path, page,
      counter::FormatVisitLine(platform::Now(), page, platform::GetEnvironment("REMOTE_ADDR")), may_add);
  return count ? std::to_string(*count) : "?";
}

}  // namespace

int main() {
  const counter::CounterRequest request = counter::ParseQuery(platform::GetEnvironment("QUERY_STRING"));
  const std::string shown = CountVisit(request);
  platform::Output out{STDOUT_FILENO, {}};
  // Every view must reach the program, so browsers and proxies keep no copy.
  platform::Write(out, "Content-type: image/svg+xml\r\nCache-Control: no-store\r\n\r\n");
  platform::Write(out, counter::RenderCounterImage(shown, request.image));
  platform::Flush(out);
  return 0;
}
