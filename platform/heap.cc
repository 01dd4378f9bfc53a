#include "platform/heap.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

constexpr uintptr_t kReserve = 32u << 20;
constexpr uintptr_t kLargePage = 2u << 20;

// Whether the kernel maps anonymous memory in large pages of kLargePage
// (it has them, and its page tables make them that size: not so on an
// arm64 kernel with 16 or 64 KiB pages).
bool LargePagesOfTwoMiB() {
  const int fd = open("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[32] = {};
  const ssize_t got = read(fd, text, sizeof text - 1);
  close(fd);
  return got > 0 && std::strtoull(text, nullptr, 10) == kLargePage;
}

uintptr_t RoundUp(uintptr_t at) { return (at + kLargePage - 1) & ~(kLargePage - 1); }

}  // namespace

void UseLargeHeapPages() {
  if (!LargePagesOfTwoMiB()) return;
  // Blocks of any size up to the reserve come from the heap, whose top is
  // grown by the reserve at a time and not trimmed below it.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kReserve));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kReserve));
  mallopt(M_TOP_PAD, static_cast<int>(kReserve));
  // A block larger than the heap's first top makes it grow now; it lies at
  // the start of the top.
  const auto old_end = reinterpret_cast<uintptr_t>(sbrk(0));
  void* grown = std::malloc(kLargePage);
  if (grown == nullptr) return;
  const auto top = reinterpret_cast<uintptr_t>(grown);
  const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
  std::free(grown);
  // Only a block that lies in the grown program break is the heap's.
  if (top >= end || end - top > kReserve + 2 * kLargePage) return;
  // A 2 MiB page can only map a whole aligned 2 MiB that has no small page
  // yet. Memory above the old break is untouched but for the header the
  // heap wrote at the grown block's end, so the heap's next blocks start at
  // the first boundary past both: a block that is never touched fills the
  // room before it. (A block's header lies 16 bytes before it, so the
  // top's header then ends at the boundary.)
  uintptr_t boundary = RoundUp(top + kLargePage + 64);
  if (boundary < RoundUp(old_end)) boundary = RoundUp(old_end);
  if (boundary >= end) return;
  void* filler = std::malloc(boundary - top - 16);
  if (filler != grown) {
    std::free(filler);
    return;
  }
  madvise(reinterpret_cast<void*>(boundary), end - boundary, MADV_HUGEPAGE);
}

}  // namespace platform
