// The frame of every dashboard page: CGI header, head with its one style
// block, the header with the way back to the overview and the viewer, and
// the footer. Pages write their sections between WritePageHead and
// WritePageFoot.
#pragma once

#include <string>
#include <string_view>

#include "platform/output.h"

namespace dashboard {

// The page's style block, the only thing its Content-Security-Policy allows.
extern const std::string_view kPageStyle;

// The CGI header of an HTML page. `status` is empty for 200, otherwise a
// status line value such as "400 Bad Request".
void WriteHtmlHeader(platform::Output& out, std::string_view status);

// <!DOCTYPE html> up to the opening of <main>; title is page text already
// escaped.
void WritePageHead(platform::Output& out, std::string_view title);

void WritePageFoot(platform::Output& out);

}  // namespace dashboard
