#pragma once
// The one loop. Each frame, in order: input, network, clock, timers,
// animation, frame logic, draw. Nothing blocks it and nothing else touches
// game state. Exceptions never cross it: they go to the uncaught-error
// handler and the loop goes on.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Signal.h"

namespace plat {

enum class Phase { Input = 0, Network, Animate, Frame, Draw, Count };

struct UncaughtError {
    std::string type;     // the exception's type name
    std::string message;  // what()
    std::string stack;    // a stack text where one is available
};

class Runtime {
public:
    using Hook = std::function<void(int64_t dtMs)>;
    using ErrorHandler = std::function<void(const UncaughtError&)>;

    // Uses the given clock (not owned); tests pass a ManualClock.
    explicit Runtime(Clock& clock);
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    ~Runtime();

    // The live runtime; there is one per process (tests make one per case).
    static Runtime& current();
    static bool hasCurrent();

    Clock& clock() { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    int64_t nowMs() const { return clock_.nowMs(); }

    // Registers work for one phase of every frame; hooks of a phase run in
    // the order they were added.
    Connection onPhase(Phase phase, Hook hook);

    // Runs fn after the current callback returns (before the next hook,
    // timer or frame step); use it to release an object from its own handler.
    void defer(std::function<void()> fn);
    // Runs deferred work now; the loop does this itself between steps.
    void runDeferred();

    // One frame at the clock's current time.
    void runFrame();
    // Manual clock only: moves time forward by ms, running frames every
    // frameIntervalMs and stopping at each timer deadline on the way.
    void advance(int64_t ms);
    // The real loop: frames at the frame rate until quit().
    void run();
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    void setFrameInterval(int64_t ms) { frameIntervalMs_ = ms > 0 ? ms : 1; }
    int64_t frameInterval() const { return frameIntervalMs_; }
    uint64_t frameCount() const { return frameCount_; }

    // While paused (the application is in the background) frame logic and
    // drawing stop; input hooks still run (they drop touches themselves, but
    // must see the window coming back); network and timers go on.
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

    // A per-runtime service (the main juggler, for one), made with this
    // runtime on first use and destroyed with it, the newest first.
    template <typename T>
    T& service() {
        const void* key = serviceKey<T>();
        for (auto& s : services_)
            if (s.key == key) return *static_cast<T*>(s.object.get());
        auto object = std::make_shared<T>(*this);
        T& ref = *object;
        services_.push_back({key, std::shared_ptr<void>(std::move(object))});
        return ref;
    }

    void setUncaughtErrorHandler(ErrorHandler h) { errorHandler_ = std::move(h); }
    // Runs fn, turning an escaping exception into an uncaught-error report.
    void invoke(const std::function<void()>& fn);
    void reportUncaught(const UncaughtError& e);

private:
    struct Service {
        const void* key;
        std::shared_ptr<void> object;
    };
    template <typename T>
    static const void* serviceKey() {
        static const char key = 0;
        return &key;
    }

    void runPhase(Phase p, int64_t dt);

    Clock& clock_;
    Scheduler scheduler_;
    std::vector<Signal<int64_t>> phases_;
    std::vector<std::function<void()>> deferred_;
    ErrorHandler errorHandler_;
    int64_t frameIntervalMs_ = 16;
    int64_t lastFrameMs_ = 0;
    uint64_t frameCount_ = 0;
    bool quitRequested_ = false;
    bool paused_ = false;
    bool runningDeferred_ = false;
    Runtime* previous_ = nullptr;
    std::vector<Service> services_;
};

}  // namespace plat
