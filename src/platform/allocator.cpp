#include "platform/allocator.h"

// A C library header first: it is what defines __GLIBC__. (Tested before any was included,
// the settings below were compiled out.)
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
#endif
}

} // namespace allocator
