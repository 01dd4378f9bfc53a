#include "platform/heap.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace platform {
namespace {

// The mapping of this process that holds address: its name and VmFlags.
struct Mapping {
  std::string name;
  std::string flags;
};

Mapping MappingOf(const void* address) {
  const auto at = reinterpret_cast<uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  Mapping mapping;
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    unsigned long long begin = 0, end = 0;
    char name[256] = "";
    if (std::sscanf(line.c_str(), "%llx-%llx %*s %*s %*s %*s %255s", &begin, &end, name) >= 2 &&
        line.find(':') > line.find(' ')) {
      inside = begin <= at && at < end;
      if (inside) mapping.name = name;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      mapping.flags = line + " ";
    }
  }
  return mapping;
}

// Whether the page of this process at address is in memory.
bool PagePresent(uintptr_t address) {
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const int fd = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  uint64_t entry = 0;
  const ssize_t got = pread(fd, &entry, sizeof entry, static_cast<off_t>(address / page * 8));
  close(fd);
  return got == sizeof entry && ((entry >> 63) & 1);
}

// The kernel's large page, in bytes; 0 without them.
uint64_t LargePageSize() {
  std::ifstream size("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size");
  uint64_t bytes = 0;
  size >> bytes;
  return bytes;
}

// What the test below sees in a process of its own, whose heap is fresh.
void CheckHeapAndExit() {
  UseLargeHeapPages();
  // The next block: a large page can map its first 2 MiB only if no small
  // page there was touched before. (At 3 MiB, the heap's header after it
  // lies beyond them.)
  void* next = std::malloc(3u << 20);
  const auto at = reinterpret_cast<uintptr_t>(next);
  const uintptr_t large_page = 2u << 20;
  const uintptr_t first = at & ~(large_page - 1);
  int present = 0;
  for (uintptr_t page = first; page < first + large_page; page += 4096) present += PagePresent(page);
  // (Once written, its page is there: the reading above can tell.)
  *static_cast<volatile char*>(next) = 1;
  const bool seen = PagePresent(at);
  const Mapping mapping = MappingOf(next);
  std::fprintf(stderr, "touched before %d, seen %d, %s%s\n", present, seen, mapping.name.c_str(),
               mapping.flags.find(" hg ") != std::string::npos ? " advised" : "");
  // 4 MiB and 24 MiB: far above the size that the C library maps on its
  // own, within the reserve.
  for (size_t size : {size_t{4} << 20, size_t{24} << 20}) {
    std::vector<char> block(size, 'x');
    const Mapping big = MappingOf(block.data());
    std::fprintf(stderr, "%zu MiB: %s%s\n", size >> 20, big.name.c_str(),
                 big.flags.find(" hg ") != std::string::npos ? " advised" : "");
  }
  std::fflush(stderr);
  std::_Exit(0);
}

TEST(Heap, BlocksComeFromUntouchedLargePagesOfTheHeap) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's heap is not the C library's";
#endif
  if (LargePageSize() != 2u << 20) GTEST_SKIP() << "this kernel has no large pages of 2 MiB";
  // A process of its own (started afresh, not forked): the heap must be
  // fresh, and this one's is not.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(CheckHeapAndExit(), ::testing::ExitedWithCode(0),
              "touched before 0, seen 1, \\[heap\\] advised\n"
              "4 MiB: \\[heap\\] advised\n"
              "24 MiB: \\[heap\\] advised\n");
}

}  // namespace
}  // namespace platform
