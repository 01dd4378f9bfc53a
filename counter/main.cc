// counter: the hit counter's image program, a CGI called from an image tag.
//
// Each request counts one visit to its page (counter file and visit log, see
// count_files.h) and answers with an SVG image of the new count. A request
// that cannot be counted (no page, a page reference the files cannot hold,
// files that cannot be written) still gets an image, showing "?".
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>

#include "counter/config.h"
#include "counter/count_files.h"
#include "counter/image.h"
#include "counter/request.h"

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The directory of this program, from /proc/self/exe.
std::string ProgramDirectory() {
  std::string path(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0) return ".";
  path.resize(static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string CountVisit(const counter::CounterRequest& request) {
  if (!request.page || !counter::StorablePage(*request.page)) return "?";
  const counter::CounterFiles files = counter::ReadCounterConfig(ProgramDirectory());
  std::optional<int64_t> count = counter::AddPageCount(files.stat_path, *request.page);
  if (!count) return "?";
  counter::AppendVisit(files.log_path, counter::FormatVisitLine(std::time(nullptr), *request.page,
                                                                Environment("REMOTE_ADDR")));
  return std::to_string(*count);
}

void WriteAll(std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

int main() {
  const counter::CounterRequest request = counter::ParseQuery(Environment("QUERY_STRING"));
  const std::string shown = CountVisit(request);
  // Every view must reach the program, so browsers and proxies keep no copy.
  WriteAll("Content-type: image/svg+xml\r\nCache-Control: no-store\r\n\r\n" +
           counter::DrawCounterImage(shown, request.image, counter::ImageFoldersFor(ProgramDirectory())));
  return 0;
}
