// tagbuilder: builds the image tag of the hit counter, a CGI program.
#include <unistd.h>

#include "platform/run_main.h"
#include "tagbuilder/builder.h"

int main() {
  platform::Output out{STDOUT_FILENO, {}};
  tagbuilder::Builder builder(out);
  return platform::RunMain(out, [&builder] { tagbuilder::RunBuilder(builder); });
}
