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

TEST(Heap, BlocksComeFromUntouchedLargePagesOfTheHeap) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's heap is not the C library's";
#endif
  if (access("/sys/kernel/mm/transparent_hugepage/enabled", F_OK) != 0)
    GTEST_SKIP() << "this kernel has no large pages for a heap";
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
  EXPECT_EQ(present, 0);
  // (Once written, its page is there: the reading above can tell.)
  *static_cast<volatile char*>(next) = 1;
  EXPECT_TRUE(PagePresent(at));
  EXPECT_EQ(MappingOf(next).name, "[heap]");
  EXPECT_NE(MappingOf(next).flags.find(" hg "), std::string::npos) << MappingOf(next).flags;
  std::free(next);
  // 4 MiB and 24 MiB: far above the size that the C library maps on its
  // own, within the reserve.
  for (size_t size : {size_t{4} << 20, size_t{24} << 20}) {
    std::vector<char> block(size, 'x');
    const Mapping mapping = MappingOf(block.data());
    EXPECT_EQ(mapping.name, "[heap]") << size;
    EXPECT_NE(mapping.flags.find(" hg "), std::string::npos) << size << ": " << mapping.flags;
    EXPECT_EQ(block.back(), 'x');
  }
}

}  // namespace
}  // namespace platform
