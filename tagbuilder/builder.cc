#include "tagbuilder/builder.h"

namespace tagbuilder {

void RunBuilder(Builder& b) {
  b.cgi.TempFileRoot = cgitools::EnterScriptDir(b.cgi) + "/";
  b.RequestData = cgitools::ReadRequestData(b.cgi);
}

}  // namespace tagbuilder
