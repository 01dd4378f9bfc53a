// Locks on the data files. The counter writes the counter file and the
// visit log under an exclusive flock; the viewer and the builder read their
// files under a shared one. Whoever finds the other's lock waits for it, up
// to kLockWait, and then gives up: a reader with an unhandled failure, the
// counter by not counting that hit.
#pragma once

#include <chrono>

namespace platform {

inline constexpr std::chrono::milliseconds kLockWait{5000};

enum class LockKind { kShared, kExclusive };

// Takes a flock of that kind on fd, waiting up to kLockWait. False when it
// cannot be had: errno is EWOULDBLOCK when the wait ran out.
bool LockWithinWait(int fd, LockKind kind);

}  // namespace platform
