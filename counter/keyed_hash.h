// SipHash-2-4: a keyed hash made for short inputs. Without the 16-byte key
// no one can tell which input gave a hash, nor find inputs that give the
// same one, so a visitor address stored as its hash stays a pseudonym.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace counter {

using HashKey = std::array<uint8_t, 16>;

uint64_t SipHash24(const HashKey& key, std::string_view data);

}  // namespace counter
