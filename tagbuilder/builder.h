// The counter-tag builder's module state and main block.
//
// The builder keeps its directory in the toolkit's TempFileRoot, so files
// saved from a multipart request go below the program directory.
#pragma once

#include <string>
#include <vector>

#include "cgitools/toolkit.h"

namespace tagbuilder {

struct Builder {
  cgitools::Toolkit cgi = cgitools::NewToolkit(cgitools::Variant::Builder);
  std::string RequestData;
  std::string BuildFilePath;  // the form template
  // Installed TrueType face names, kept as a sorted line list
  // (platform::SortUnique).
  std::vector<std::string> FontList;

  // The request's choices, one per request field, decoded. page and style
  // hold their defaults when the field is absent; the font fields stay
  // empty unless style is "0".
  std::string page, style, charlength, leadingchar, bmp, face, ptsize, textcolor, bold, align,
      bgcolor, border;

  // The sample image and the tag text to paste, as the template shows them.
  std::string CounterTag;
};

// The whole run: directory, request, configuration, fonts, tag, page.
void RunBuilder(Builder& b);

}  // namespace tagbuilder
