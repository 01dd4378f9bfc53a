// Reading a request body from standard input (or any descriptor a test
// passes): in reads of at most 4096 bytes, never asking for more than is
// still wanted, so nothing past the wanted length is taken from the input.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Whether fd is an open descriptor.
bool InputOpen(int fd);

// Appends to body what fd delivers until length bytes have been read or
// the input ends. The body grows with what arrives: the length reserves
// nothing by itself. Returns false, with errno set, when a read fails.
bool ReadInput(int fd, size_t length, std::string* body);

}  // namespace platform
