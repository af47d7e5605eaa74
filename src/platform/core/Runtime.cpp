#include "platform/core/Runtime.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <stdexcept>
#include <thread>
#include <typeinfo>

#include "platform/core/Logger.h"
#include "platform/core/Memory.h"

namespace plat {

namespace {
Runtime* g_current = nullptr;

std::string demangle(const char* name) {
    int status = 0;
    char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string s = (status == 0 && out) ? out : name;
    std::free(out);
    return s;
}

std::string stackText() {
    void* frames[32];
    int n = backtrace(frames, 32);
    char** names = backtrace_symbols(frames, n);
    std::string s;
    for (int i = 0; names && i < n; ++i) {
        s += names[i];
        s += '\n';
    }
    std::free(names);
    return s;
}
}  // namespace

Runtime::Runtime(Clock& clock)
    : clock_(clock), scheduler_([this] { return clock_.nowMs(); }), phases_(static_cast<size_t>(Phase::Count)) {
    previous_ = g_current;
    g_current = this;
    lastFrameMs_ = clock_.nowMs();
    scheduler_.setInvoker([this](const Scheduler::Callback& fn) {
        invoke(fn);
        runDeferred();
    });
    memory::trimWhenIdle(*this);
}

Runtime::~Runtime() {
    // Services go first, while the phases they hook into still exist.
    while (!services_.empty()) {
        auto last = std::move(services_.back().object);
        services_.pop_back();
        last.reset();
    }
    if (g_current == this) g_current = previous_;
}

Runtime& Runtime::current() {
    if (!g_current) throw std::logic_error("no Runtime exists");
    return *g_current;
}

bool Runtime::hasCurrent() { return g_current != nullptr; }

Connection Runtime::onPhase(Phase phase, Hook hook) {
    // Each hook is caught on its own, so one that throws every frame does not
    // starve the hooks after it, and deferred work runs before the next hook.
    return phases_[static_cast<size_t>(phase)].add([this, hook = std::move(hook)](int64_t dt) {
        invoke([&] { hook(dt); });
        runDeferred();
    });
}

void Runtime::defer(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }

void Runtime::runDeferred() {
    if (runningDeferred_) return;
    runningDeferred_ = true;
    // Deferred work may defer more; drain until quiet.
    for (int rounds = 0; !deferred_.empty() && rounds < 1000; ++rounds) {
        auto batch = std::move(deferred_);
        deferred_.clear();
        for (auto& fn : batch) invoke(fn);
    }
    runningDeferred_ = false;
}

void Runtime::invoke(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        reportUncaught({demangle(typeid(e).name()), e.what(), stackText()});
    } catch (...) {
        reportUncaught({"unknown", "unknown exception", stackText()});
    }
}

void Runtime::reportUncaught(const UncaughtError& e) {
    Logger::write(LogLevel::Error, "uncaught " + e.type + ": " + e.message);
    if (errorHandler_) {
        try {
            errorHandler_(e);
        } catch (...) {
            Logger::write(LogLevel::Error, "the uncaught-error handler threw");
        }
    }
}

void Runtime::setPaused(bool paused) {
    if (paused_ && !paused) {
        // Animations stood still in the background: they go on from here,
        // not from the last frame before it.
        lastFrameMs_ = clock_.nowMs();
        frameRequested_ = true;
    }
    paused_ = paused;
}

void Runtime::runPhase(Phase p, int64_t dt) {
    invoke([&] { phases_[static_cast<size_t>(p)].dispatch(dt); });
    runDeferred();
}

void Runtime::runFrame() {
    const int64_t now = clock_.nowMs();
    const int64_t dt = now - lastFrameMs_;
    lastFrameMs_ = now;
    ++frameCount_;
    runDeferred();
    runPhase(Phase::Input, dt);  // input keeps polling so the window can wake us
    runPhase(Phase::Network, dt);
    scheduler_.runDue();
    runDeferred();
    frameRequested_ = false;
    if (!paused_) {
        runPhase(Phase::Animate, dt);
        runPhase(Phase::Frame, dt);
        runPhase(Phase::Layout, dt);
        runPhase(Phase::Draw, dt);
    }
}

std::optional<int64_t> Runtime::nextFrameIn() {
    if (!deferred_.empty()) return 0;
    std::optional<int64_t> until;
    if (!paused_) {
        if (frameRequested_) return 0;
        invoke([&] { frameSources_.dispatch(until); });
        if (until && *until <= 0) return 0;
    }
    if (auto d = scheduler_.nextDeadline()) {
        const int64_t t = std::max<int64_t>(0, *d - clock_.nowMs());
        if (!until || t < *until) until = t;
    }
    return until;
}

void Runtime::idleWait() {
    waitFds_.clear();
    std::optional<int64_t> until = nextFrameIn();
    invoke([&] { waitSources_.dispatch(waitFds_, until); });
    waitFds_.push_back({wakeup_->fd(), POLLIN, 0});
    const int timeout = until ? static_cast<int>(std::clamp<int64_t>(*until, 0, INT32_MAX)) : -1;
    if (waiter_) {
        invoke([&] { waiter_(waitFds_, timeout); });
    } else {
        ::poll(waitFds_.data(), waitFds_.size(), timeout);
    }
    wakeup_->drain();
}

void Runtime::advance(int64_t ms) {
    auto* manual = dynamic_cast<ManualClock*>(&clock_);
    if (!manual) throw std::logic_error("Runtime::advance needs a ManualClock");
    const int64_t target = manual->nowMs() + (ms > 0 ? ms : 0);
    int sameTime = 0;
    do {
        int64_t step = std::min(target, lastFrameMs_ + frameIntervalMs_);
        if (auto d = scheduler_.nextDeadline(); d && *d < step) step = std::max(*d, manual->nowMs());
        // Timers that keep rescheduling themselves at zero delay must not hold time still.
        if (step == manual->nowMs() && ++sameTime > 100) {
            step = std::min(target, manual->nowMs() + frameIntervalMs_);
            sameTime = 0;
        } else if (step != manual->nowMs()) {
            sameTime = 0;
        }
        manual->setNow(step);
        runFrame();
    } while (manual->nowMs() < target && !quitRequested_);
}

void Runtime::run() {
    using namespace std::chrono;
    while (!quitRequested_) {
        const auto start = steady_clock::now();
        runFrame();
        if (quitRequested_) break;
        const auto earliest = start + milliseconds(frameIntervalMs_);
        const std::optional<int64_t> until = nextFrameIn();
        if (!until || *until > 0) idleWait();
        // Never faster than the frame rate, however many events come in.
        std::this_thread::sleep_until(earliest);
    }
}

}  // namespace plat
