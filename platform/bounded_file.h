// Reading a small file that a request names or that a run left behind,
// with limits that keep a planted file from doing harm.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// The whole content of the regular file at path, when it has at most
// max_bytes. The last step of the path is not followed when it is a link,
// and a FIFO or device does not block the read: anything but a regular
// file, a larger file, or one that cannot be read gives false.
bool ReadBoundedFile(const std::string& path, size_t max_bytes, std::string* content);

}  // namespace platform
