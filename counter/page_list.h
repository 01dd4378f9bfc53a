// The page-reference file as the owner's list of pages: each line names a
// page by its text before the first "=" (the whole line when it has none),
// compared exactly. The counter reads it only to decide whether a page it
// does not count yet may get a counter.
#pragma once

#include <string>
#include <string_view>

namespace counter {

// Whether the file at path lists page. A missing or unreadable file lists
// nothing.
bool IsListedPage(const std::string& path, std::string_view page);

}  // namespace counter
