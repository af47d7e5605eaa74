#pragma once
// The one loop. Each frame, in order: input, network, clock, timers,
// animation, frame logic, layout, draw. Nothing blocks it and nothing else
// touches game state. Exceptions never cross it: they go to the
// uncaught-error handler and the loop goes on.
//
// Frames run on demand. The loop runs frames at the frame rate while a frame
// source wants them (a changed stage, a running tween) and otherwise waits
// until an event, a network descriptor, a wake-up or the next timer is due,
// so an idle client costs next to nothing.

#include <poll.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Signal.h"
#include "platform/core/Wakeup.h"

namespace plat {

enum class Phase { Input = 0, Network, Animate, Frame, Layout, Draw, Count };

struct UncaughtError {
    std::string type;     // the exception's type name
    std::string message;  // what()
    std::string stack;    // a stack text where one is available
};

class Runtime {
public:
    using Hook = std::function<void(int64_t dtMs)>;
    using ErrorHandler = std::function<void(const UncaughtError&)>;
    // Lowers `untilMs` to how soon the source needs the next frame (0: at the
    // frame rate); leaves it alone when it needs none.
    using FrameSource = std::function<void(std::optional<int64_t>& untilMs)>;
    // Adds the descriptors to wait on and, like a frame source, how soon it
    // must be polled again even without any of them becoming ready.
    using WaitSource = std::function<void(std::vector<pollfd>& fds, std::optional<int64_t>& untilMs)>;
    // Waits until one of fds is ready, an outside event comes or timeoutMs
    // (-1: no limit) pass; the window replaces the plain poll to hear its events.
    using Waiter = std::function<void(std::vector<pollfd>& fds, int timeoutMs)>;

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
    // frameIntervalMs and stopping at each timer deadline on the way. It
    // runs them whether wanted or not (a frame nobody needs draws nothing);
    // nextFrameIn() tells what the real loop would do.
    void advance(int64_t ms);
    // The real loop until quit(): frames at the frame rate while they are
    // wanted, waits in between.
    void run();

    // --- frames on demand --------------------------------------------------
    // One more frame soon (something changed that a frame must handle);
    // `who` names the asker in the frame log.
    void requestFrame(std::string_view who = {}) {
        frameRequested_ = true;
        if (frameLog_) requesters_.emplace_back(who.empty() ? "requestFrame" : who);
    }
    // `name` stands for the source in the frame log when it wants a frame
    // without saying more itself (noteFrameWanted).
    Connection addFrameSource(FrameSource source, std::string name = {});
    Connection addWaitSource(WaitSource source) { return waitSources_.add(std::move(source)); }
    // How long the loop may wait before its next frame: 0 for the next frame
    // at the frame rate, nothing when only an event can bring work. Timers
    // count; while paused, frame sources do not.
    std::optional<int64_t> nextFrameIn();
    // nullptr restores the plain poll.
    void setWaiter(Waiter waiter) { waiter_ = std::move(waiter); }
    // Signalled from any thread, it ends the wait.
    const std::shared_ptr<Wakeup>& wakeup() const { return wakeup_; }

    // --- the frame log (a debug facility) -------------------------------------
    // With it on (OKEY_FRAME_LOG set in the environment, or setFrameLog), each
    // frame writes a log line naming who asked for it, so whatever keeps the
    // loop drawing can be found.
    void setFrameLog(bool on) { frameLog_ = on; }
    bool frameLogging() const { return frameLog_; }
    // Whether the current runtime (if any) keeps the frame log.
    static bool frameLogOn();
    // A frame source that wants the next frame at the frame rate says why
    // ("redraw: okey::CircleLoader in okey::GameClock"); kept only while logging.
    void noteFrameWanted(std::string why) {
        if (frameLog_) wantedBy_.push_back(std::move(why));
    }
    // While logging: who wanted a frame at the frame rate when nextFrameIn
    // last decided (empty when nothing did).
    const std::vector<std::string>& frameWantedBy() const { return wantedBy_; }

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    void setFrameInterval(int64_t ms) { frameIntervalMs_ = ms > 0 ? ms : 1; }
    int64_t frameInterval() const { return frameIntervalMs_; }
    uint64_t frameCount() const { return frameCount_; }
    // Inside a frame whose given phase has not run yet (work queued now is
    // still handled by this frame).
    bool inFrameBefore(Phase p) const { return phase_ < p; }

    // While paused (the application is in the background) frame logic and
    // drawing stop; input hooks still run (they drop touches themselves, but
    // must see the window coming back); network and timers go on.
    void setPaused(bool paused);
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
    void logFrame(int64_t now, int64_t dt);

    Clock& clock_;
    Scheduler scheduler_;
    void idleWait();

    std::vector<Signal<int64_t>> phases_;
    Signal<std::optional<int64_t>&> frameSources_;
    Signal<std::vector<pollfd>&, std::optional<int64_t>&> waitSources_;
    Waiter waiter_;
    std::shared_ptr<Wakeup> wakeup_ = std::make_shared<Wakeup>();
    std::vector<pollfd> waitFds_;  // reused: an idle pass allocates nothing
    bool frameRequested_ = true;  // the first frame always runs
    bool frameLog_ = false;
    Phase phase_ = Phase::Count;  // the phase running, Count between frames
    std::vector<std::string> requesters_;  // requestFrame callers since the last frame (logging only)
    std::vector<std::string> wantedBy_;    // the last decision's reasons (logging only)
    std::string soonest_;                  // the last decision's earliest source when it let the loop sleep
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
