// counter: the hit counter's image program, a CGI called from an image tag
// (hit.h says what a hit does). It runs as a CGI program, or unchanged as a
// FastCGI responder when the web server starts it that way
// (platform/responder.h).
#include <string>
#include <utility>

#include "counter/hit.h"
#include "platform/clock.h"
#include "platform/directory.h"
#include "platform/output.h"
#include "platform/responder.h"

int main() {
  // The program's directory; the current one when /proc cannot tell.
  std::string dir = platform::ExecutableDirectory();
  if (dir.empty()) dir.assign(1, '.');
  return platform::ServeRequests([&dir](const platform::RequestVariable& variable) {
    platform::Output out;
    counter::AnswerHit({dir, platform::Now()}, variable, out);
    return std::move(out.buffer);
  });
}
