#include "platform/core/Memory.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace plat::memory {

void returnLargeBlocks() {
#if defined(__GLIBC__)
    static std::once_flag once;
    // A fixed threshold: by default it climbs to the largest block freed so
    // far, and a freed 16 MB atlas would then stay in the heap.
    std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, 256 * 1024); });
#endif
}

void trim() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace plat::memory
