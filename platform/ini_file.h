// A reader for counter.ini with the semantics of a private-profile reader:
// sections and keys match ignoring ASCII case, blanks around names and
// values are dropped, the first section and key that match win, and the
// default is used only when the file, the section or the key is absent.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Returns at most max_length characters of the value.
std::string ReadIniString(const std::string& path, std::string_view section,
                          std::string_view key, const std::string& default_value,
                          size_t max_length);

// The text of the INI file at path; empty when there is none.
std::string ReadIniText(const std::string& path);

// The same over the file's text, for callers that read several keys.
std::string FindIniString(std::string_view text, std::string_view section,
                          std::string_view key, const std::string& default_value,
                          size_t max_length);

}  // namespace platform
