#include "platform/memory.h"

#include <malloc.h>

namespace platform {

void tune_allocator() {
    // A fixed threshold: glibc would otherwise raise it to the size of the
    // largest block freed, and pictures would then stay in the heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

void return_free_memory() { malloc_trim(0); }

}  // namespace platform
