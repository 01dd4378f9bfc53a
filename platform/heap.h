// The heap of a short-lived program that touches a few MiB of it.
#pragma once

namespace platform {

// Has the heap grow once by a reserve of 32 MiB, kept whole (large blocks
// come from it too, and freed room is not given back), and asks the kernel
// to map that reserve in 2 MiB pages where it can. A fault then maps 2 MiB
// instead of 4 KiB: a run that touches 8 MiB of heap takes a few faults
// instead of two thousand, and each fault costs microseconds. The pages
// count in full towards resident memory once touched.
//
// Call it first thing in main, while the heap is fresh: only memory above
// the program break as it was at the call is known to be untouched. Where
// the kernel's large page is not 2 MiB, nothing changes; where the heap is
// not the C library's own (a sanitizer build) or is no longer fresh, the
// heap keeps its small pages (with the reserve's settings).
void UseLargeHeapPages();

}  // namespace platform
