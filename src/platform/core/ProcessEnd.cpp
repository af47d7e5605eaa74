#include "platform/core/ProcessEnd.h"

#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace plat::processEnd {

namespace {
struct Registry {
    std::mutex mutex;
    std::vector<std::function<void()>> closers;
};
Registry& registry() {
    // Never destroyed: exit handlers may still reach it.
    static Registry* r = new Registry();
    return *r;
}
}  // namespace

void add(std::function<void()> fn) {
    static std::once_flag once;
    // Exit handlers run newest first: this one runs before the leak checker's,
    // which is registered at start-up.
    std::call_once(once, [] { std::atexit([] { closeAll(); }); });
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.closers.push_back(std::move(fn));
}

void closeAll() {
    Registry& r = registry();
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard lock(r.mutex);
            if (r.closers.empty()) return;
            fn = std::move(r.closers.back());
            r.closers.pop_back();
        }
        fn();
    }
}

}  // namespace plat::processEnd
