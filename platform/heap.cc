#include "platform/heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace platform {

namespace {

constexpr uintptr_t kReserve = 32u << 20;
constexpr uintptr_t kLargePage = 2u << 20;

}  // namespace

void UseLargeHeapPages() {
  // Blocks of any size up to the reserve come from the heap, whose top is
  // grown by the reserve at a time and not trimmed below it.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kReserve));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kReserve));
  mallopt(M_TOP_PAD, static_cast<int>(kReserve));
  // A block larger than the heap's first top makes it grow now; it lies at
  // the start of the new top.
  void* grown = std::malloc(kLargePage);
  if (grown == nullptr) return;
  const auto top = reinterpret_cast<uintptr_t>(grown);
  const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
  std::free(grown);
  // Only a block that lies in the grown program break is the heap's.
  if (top >= end || end - top > kReserve + 2 * kLargePage) return;
  // A 2 MiB page can only map a whole aligned 2 MiB that has no small
  // page yet. The grown block's end, where the heap wrote a header, is the
  // last place touched, so the heap's next blocks start at the first such
  // boundary after it: a block that is never touched fills the room before
  // it. (A block's header lies 16 bytes before it, so the top's header
  // then ends at the boundary.)
  const uintptr_t boundary = (top + kLargePage + 64 + kLargePage - 1) & ~(kLargePage - 1);
  if (boundary >= end) return;
  void* filler = std::malloc(boundary - top - 16);
  if (filler != grown) {
    std::free(filler);
    return;
  }
  madvise(reinterpret_cast<void*>(boundary), end - boundary, MADV_HUGEPAGE);
}

}  // namespace platform
