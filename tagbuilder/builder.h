// The counter-tag builder's module state and main block.
//
// The builder keeps its directory in the toolkit's TempFileRoot, so files
// saved from a multipart request go below the program directory.
#pragma once

#include <string>

#include "cgitools/toolkit.h"

namespace tagbuilder {

struct Builder {
  cgitools::Toolkit cgi = cgitools::NewToolkit(cgitools::Variant::Builder);
  std::string RequestData;
};

// The whole run.
void RunBuilder(Builder& b);

}  // namespace tagbuilder
