#include "platform/core/Memory.h"

#include <cstddef>
#include <cstdint>

#include "platform/core/Runtime.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace plat::memory {

void trim() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

namespace {

// Lives with its runtime and looks at the heap at most every LOOK_MS, only
// when the loop is about to sleep: a busy loop pays nothing.
class IdleTrim {
public:
    explicit IdleTrim(Runtime& runtime) : runtime_(runtime) {
        hook_ = runtime_.addWaitSource([this](std::vector<pollfd>&, std::optional<int64_t>&) { look(); });
    }

private:
    static constexpr int64_t LOOK_MS = 500;
    static constexpr std::size_t FREED_BYTES = 4 * 1024 * 1024;

    void look() {
#if defined(__GLIBC__)
        const int64_t now = runtime_.nowMs();
        if (now - lastLookMs_ < LOOK_MS) return;
        lastLookMs_ = now;
        // Free bytes count whether or not their pages went back already, so
        // only a rise above the lowest seen since the last trim is new.
        const std::size_t free = mallinfo2().fordblks;
        if (free < lowestFree_) lowestFree_ = free;
        if (free - lowestFree_ < FREED_BYTES) return;
        malloc_trim(0);
        lowestFree_ = mallinfo2().fordblks;
#endif
    }

    Runtime& runtime_;
    ScopedConnection hook_;
    int64_t lastLookMs_ = INT64_MIN / 2;
    std::size_t lowestFree_ = SIZE_MAX;
};

}  // namespace

void trimWhenIdle(Runtime& runtime) { runtime.service<IdleTrim>(); }

}  // namespace plat::memory
