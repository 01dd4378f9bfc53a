// The secret behind hashed visitor addresses.
//
// It lives in counter.key in the data folder (the visit log's folder),
// readable by its owner only: 32 hexadecimal digits (16 random bytes) and,
// on the next line, the time it was made in seconds since 1970. It is made
// on first use, and made anew once it is rotate_days days old (never when
// rotate_days is 0), so that from then on a visitor gets a new pseudonym
// and old ones cannot be linked to new visits. Concurrent hits agree: the
// file is replaced under its lock, and a hit that finds a fresh key there
// uses it.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "counter/keyed_hash.h"

namespace counter {

inline constexpr const char* kAddressKeyFile = "counter.key";

struct AddressKey {
  HashKey key{};
  std::time_t made = 0;
};

std::optional<AddressKey> ParseAddressKey(const std::vector<std::string>& lines);
std::string FormatAddressKey(const AddressKey& key);

// The key to hash with at now: the one in the file at path while it is
// fresh, else a new one put in its place. Nothing when no key can be read
// or made.
std::optional<HashKey> CurrentAddressKey(const std::string& path, std::time_t now, int rotate_days);

}  // namespace counter
