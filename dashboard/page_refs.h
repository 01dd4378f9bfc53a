// Page addresses from the page-reference file.
//
// Each line names a page by its text before the first "=" (the whole line
// when it has none), compared exactly, case included, as the counter
// compares a page with its list: "home" and "HOME" are two pages, and
// neither "hom" nor "homepage" is "home". The first line that names the
// wanted reference gives the text after its "=", or the whole line when it
// has none.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dashboard {

// The file's lines; none when the file does not exist.
std::vector<std::string> LoadPageRefs(const std::string& path);

std::string LookupPageAddress(const std::vector<std::string>& page_refs, std::string_view ref);

}  // namespace dashboard
