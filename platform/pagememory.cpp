#include "pagememory.h"

#include <cstdlib> // defines __GLIBC__ where glibc is the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void keepPageBuffersInHeap()
{
#if defined(__GLIBC__)
    // Blocks up to this size come from the heap instead of a mapping of their
    // own: above the writer's 10 MB chunks, below glibc's 32 MB ceiling.
    constexpr int largestHeapBlock = 16 * 1024 * 1024;
    // Free memory at the top of the heap is returned only beyond this much:
    // room for the buffers of one page, so that the next page finds them.
    constexpr int keptFreeTop = 64 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, largestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, keptFreeTop);
#endif
}
