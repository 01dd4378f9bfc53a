// Page addresses from the page-reference file.
//
// Found as the viewer finds them: the first line whose leading characters
// equal the wanted reference (ASCII letters in either case) gives the text
// after its first "=", or the whole line when it has none.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dashboard {

// The file's lines; none when the file does not exist.
std::vector<std::string> LoadPageRefs(const std::string& path);

std::string LookupPageAddress(const std::vector<std::string>& page_refs, std::string_view ref);

}  // namespace dashboard
