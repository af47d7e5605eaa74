/*
 * Drives the main loop: run() runs a frame, asks nextFrameIn() how soon another is needed, and
 * lets idleWait() sleep when none is due at once. A frame runs deferred work, input and network
 * hooks and due timers, then, unless paused, the animation, frame, layout and draw hooks.
 * Callbacks go through invoke(), which turns an exception into a report so the loop carries on. On
 * a ManualClock, advance() takes the place of run() and moves time itself. Runtimes stack through
 * g_current, so the newest must be destroyed first.
 */
#include "platform/core/Runtime.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <typeinfo>

#include "platform/core/Logger.h"
#include "platform/core/Memory.h"
#include "platform/core/TypeName.h"

namespace plat {

namespace {
Runtime* g_current = nullptr;

std::string demangle(const char* name) {
    int status = 0;
    // The returned buffer comes from malloc and is the caller's to free. On failure the mangled
    // name is used instead.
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
    // backtrace_symbols returns one block holding both the array and its strings, so a single free
    // releases all of it.
    std::free(names);
    return s;
}
}  // namespace

Runtime::Runtime(Clock& clock)
    : clock_(clock), scheduler_([this] { return clock_.nowMs(); }), phases_(static_cast<size_t>(Phase::Count)) {
    if (const char* log = std::getenv("OKEY_FRAME_LOG"); log && *log && std::string_view(log) != "0") frameLog_ = true;
    previous_ = g_current;
    g_current = this;
    lastFrameMs_ = clock_.nowMs();
    // Gives a timer callback the same treatment as a phase hook: its exception is caught, and what
    // it deferred runs right after it.
    scheduler_.setInvoker([this](const Scheduler::Callback& fn) {
        invoke(fn);
        runDeferred();
    });
    // Creates the first service, which the destructor therefore destroys last.
    memory::trimWhenIdle(*this);
}

Runtime::~Runtime() {
    // Services go first, while the phases they hook into still exist.
    while (!services_.empty()) {
        // The entry leaves the list before its object is destroyed, so a destructor that calls
        // service() does not find a half-destroyed object.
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

bool Runtime::frameLogOn() { return g_current && g_current->frameLog_; }

std::string typeName(const std::type_info& type) { return demangle(type.name()); }

Connection Runtime::onPhase(Phase phase, Hook hook) {
    // Each hook is caught on its own, so one that throws every frame does not
    // starve the hooks after it, and deferred work runs before the next hook.
    return phases_[static_cast<size_t>(phase)].add([this, hook = std::move(hook)](int64_t dt) {
        invoke([&] { hook(dt); });
        runDeferred();
    });
}

Connection Runtime::addFrameSource(FrameSource source, std::string name) {
    // Each source answers on its own, so the log can tell which one wants frames.
    return frameSources_.add([this, source = std::move(source), name = std::move(name)](std::optional<int64_t>& until) {
        std::optional<int64_t> mine;
        // If the list grows during the call, the source has given its own reason through
        // noteFrameWanted, and its name is not added as well.
        const std::size_t noted = wantedBy_.size();
        source(mine);
        if (!mine) return;
        const std::string& who = name.empty() ? std::string("a frame source") : name;
        if (frameLog_ && *mine <= 0 && wantedBy_.size() == noted) wantedBy_.push_back(who);
        // The soonest answer wins: with 40 already in until, an answer of 16 replaces it and one
        // of 60 does not.
        if (!until || *mine < *until) {
            until = mine;
            if (frameLog_) soonest_ = who;
        }
    });
}

void Runtime::defer(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }

void Runtime::runDeferred() {
    // A deferred function may get back here; the outer call is already draining and picks up
    // whatever was added.
    if (runningDeferred_) return;
    // After 1000 rounds the rest stays queued. nextFrameIn() then answers 0, so work that keeps
    // deferring itself cannot trap the loop inside one frame.
    runningDeferred_ = true;
    // Deferred work may defer more; drain until quiet.
    for (int rounds = 0; !deferred_.empty() && rounds < 1000; ++rounds) {
        // Moved out first, because a function that calls defer() would otherwise grow the vector
        // being iterated.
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
        // typeid on the reference gives the thrown object's dynamic type, not std::exception.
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
            // Only logged: reporting it again would call the same handler and could recurse
            // without end.
            Logger::write(LogLevel::Error, "the uncaught-error handler threw");
        }
    }
}

void Runtime::setPaused(bool paused) {
    if (paused_ && !paused) {
        // Animations stood still in the background: they go on from here,
        // not from the last frame before it.
        lastFrameMs_ = clock_.nowMs();
        // Frames run while paused clear earlier requests without drawing, so a new one is needed
        // here.
        frameRequested_ = true;
    }
    paused_ = paused;
}

void Runtime::runPhase(Phase p, int64_t dt) {
    phase_ = p;
    invoke([&] { phases_[static_cast<size_t>(p)].dispatch(dt); });
    runDeferred();
}

void Runtime::runFrame() {
    const int64_t now = clock_.nowMs();
    const int64_t dt = now - lastFrameMs_;
    lastFrameMs_ = now;
    ++frameCount_;
    // Must come before the phases, since it reports and then clears the reasons gathered for this
    // frame.
    if (frameLog_) logFrame(now, dt);
    runDeferred();
    runPhase(Phase::Input, dt);  // input keeps polling so the window can wake us
    runPhase(Phase::Network, dt);
    scheduler_.runDue();
    runDeferred();
    // Cleared after input, network and timers but before animation: what those asked for is
    // handled by this frame, while a request from a later phase survives and brings another frame.
    frameRequested_ = false;
    requesters_.clear();
    if (!paused_) {
        runPhase(Phase::Animate, dt);
        runPhase(Phase::Frame, dt);
        runPhase(Phase::Layout, dt);
        runPhase(Phase::Draw, dt);
    }
    // Count is above every real phase, so inFrameBefore() is false between frames.
    phase_ = Phase::Count;
}

// Tries the cheapest answers first: queued work or a request gives 0 without asking the sources.
// Otherwise the result is the smaller of the sources' and the timers' waits, or nothing if neither
// has one.
std::optional<int64_t> Runtime::nextFrameIn() {
    if (frameLog_) {
        wantedBy_.clear();
        soonest_.clear();
    }
    if (!deferred_.empty()) {
        noteFrameWanted("deferred work");
        return 0;
    }
    std::optional<int64_t> until;
    if (!paused_) {
        if (frameRequested_) {
            if (frameLog_) wantedBy_ = requesters_.empty() ? std::vector<std::string>{"requestFrame"} : requesters_;
            return 0;
        }
        invoke([&] { frameSources_.dispatch(until); });
        if (until && *until <= 0) return 0;
    }
    if (auto d = scheduler_.nextDeadline()) {
        // A deadline of 1040 at time 1000 gives 40; one already past gives 0 rather than a
        // negative wait.
        const int64_t t = std::max<int64_t>(0, *d - clock_.nowMs());
        if (t == 0) noteFrameWanted("a timer due");
        if (!until || t < *until) {
            until = t;
            if (frameLog_) soonest_ = "a timer";
        }
    }
    return until;
}

void Runtime::logFrame(int64_t now, int64_t dt) {
    std::string line = "frame " + std::to_string(frameCount_) + " at " + std::to_string(now) + " ms (+" +
                       std::to_string(dt) + "): ";
    if (wantedBy_.empty()) {
        // The loop slept: what it slept for, unless something came first.
        line += soonest_.empty() ? "woken (an event or the network)" : "after a wait for " + soonest_ + " (or an event)";
    } else {
        // The same reason many times (a hundred tweens) is told once, with its count.
        std::vector<std::pair<std::string, int>> counted;
        // Reasons keep the order of their first appearance: a, b, a is written as "a x2; b".
        for (const auto& w : wantedBy_) {
            auto it = std::find_if(counted.begin(), counted.end(), [&](const auto& c) { return c.first == w; });
            if (it == counted.end()) counted.emplace_back(w, 1);
            else ++it->second;
        }
        for (std::size_t i = 0; i < counted.size(); ++i) {
            if (i) line += "; ";
            line += counted[i].first;
            if (counted[i].second > 1) line += " x" + std::to_string(counted[i].second);
        }
    }
    Logger::info(line);
    wantedBy_.clear();
    requesters_.clear();
}

void Runtime::idleWait() {
    waitFds_.clear();
    std::optional<int64_t> until = nextFrameIn();
    // Wait sources get the limit found so far and may shorten it.
    invoke([&] { waitSources_.dispatch(waitFds_, until); });
    waitFds_.push_back({wakeup_->fd(), POLLIN, 0});
    // poll takes an int, so long waits are capped; -1 means no time limit.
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
    // Zero or negative ms leaves the target at the current time, yet one frame still runs.
    const int64_t target = manual->nowMs() + (ms > 0 ? ms : 0);
    int sameTime = 0;
    do {
        int64_t step = std::min(target, lastFrameMs_ + frameIntervalMs_);
        // Stops early at a timer, and never goes back for an overdue one. From 100 with an
        // interval of 16 and ms of 40, frames run at 116, 132 and 140; a single timer at 120 makes
        // them 116, 120, 136 and 140.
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
        // Pacing uses real time, whatever clock_ is.
        const auto start = steady_clock::now();
        runFrame();
        // Without this check, a quit during the frame could still lead into an unlimited wait.
        if (quitRequested_) break;
        // A frame that took 5 ms of a 16 ms interval leaves about 11 ms to sleep; a longer wait
        // below leaves none.
        const auto earliest = start + milliseconds(frameIntervalMs_);
        const std::optional<int64_t> until = nextFrameIn();
        if (!until || *until > 0) idleWait();
        // Never faster than the frame rate, however many events come in.
        std::this_thread::sleep_until(earliest);
    }
}

}  // namespace plat
