// Environment lookup as a web server's CGI programs expect it on a system
// that ignores the letter case of variable names: the exact name first,
// otherwise the first variable whose name matches ignoring ASCII case.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The value, whole; empty when the variable is not set.
std::string GetEnvironment(std::string_view name);

// The same lookup over a list of "name=value" entries ending in a null
// pointer, such as a FastCGI request's parameters.
std::string LookUpVariable(const char* const* entries, std::string_view name);

}  // namespace platform
