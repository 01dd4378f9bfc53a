// Random bytes from the kernel, for secrets.
#pragma once

#include <optional>
#include <string>

namespace platform {

// count bytes fit for a key; nothing when the kernel cannot give them.
std::optional<std::string> RandomBytes(size_t count);

}  // namespace platform
