#include "platform/core/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace plat::memory {

void trim() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace plat::memory
