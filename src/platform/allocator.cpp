#include "platform/allocator.h"

// Any C library header defines __GLIBC__ on glibc; without one the check below is always
// false and tune() silently does nothing.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace allocator {

void tune()
{
#if defined(__GLIBC__)
    // Reading the whole Quran builds some 8 MB of strings on the database thread, and the
    // GUI thread frees them later. With glibc's defaults the database thread's own arena
    // and the main heap were trimmed after every such read and the next read faulted every
    // page in again, which cost as much as the query itself. One arena (our threads seldom
    // allocate at the same moment) and a higher trim threshold keep that memory for reuse.
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    // Setting the trim threshold also stops glibc from raising the mmap threshold as large
    // blocks come and go; left at 128 KiB, every larger buffer (network reads, file
    // writes) would be mapped and unmapped anew, which made a 5 MB download 8 times
    // slower. 32 MiB is the highest value glibc would have raised it to.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

void releaseFree()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace allocator
