// The one hash of the tree: 64 bits of a byte text.
//
// Used wherever texts are counted or looked up by hash (visitor addresses,
// page references) and for std::unordered_map keyed by text. It is fast on
// short texts (an address or a page reference is a few dozen bytes), mixes
// every byte into every bit of the result, and its values are stable from
// run to run and build to build, so that an estimate made from hashes gives
// the same figure every time and a file may hold them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

uint64_t HashBytes(std::string_view bytes);

// For unordered containers keyed by std::string, looked up by
// std::string_view without a copy.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return static_cast<size_t>(HashBytes(text)); }
};

}  // namespace platform
