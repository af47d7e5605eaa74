#pragma once
// One-shot and repeating timers on the loop. A timer never runs inside the
// call that scheduled it: even a zero delay waits for the next pass.
// Equal deadlines run in the order they were scheduled.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "platform/core/LifeToken.h"
#include "platform/core/Signal.h"

namespace plat {

using TimerId = uint64_t;

class Scheduler {
public:
    using Callback = std::function<void()>;
    // Runs a callback, catching what escapes it (set by the Runtime).
    using Invoker = std::function<void(const Callback&)>;

    explicit Scheduler(std::function<int64_t()> now) : now_(std::move(now)) {}
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs fn once after delayMs.
    TimerId setTimeout(int64_t delayMs, Callback fn);
    // Runs fn every intervalMs, repeatCount times (0 = forever).
    TimerId setInterval(int64_t intervalMs, Callback fn, int repeatCount = 0);
    // Stops a timer; safe from inside its own callback and for unknown ids.
    void cancel(TimerId id);
    // Starts the timer's current wait over from now.
    bool restart(TimerId id);
    bool isActive(TimerId id) const;

    // The earliest pending deadline, if any.
    std::optional<int64_t> nextDeadline() const;
    // Runs every timer due at the current time that was scheduled before this call.
    void runDue();
    void setInvoker(Invoker inv) { invoker_ = std::move(inv); }
    std::size_t pendingCount() const { return timers_.size(); }
    int64_t now() const { return now_(); }
    // Lets handles that outlive the scheduler (a view released after its
    // runtime) see that there is nothing left to cancel.
    LifeLink lifeLink() const { return life_.link(); }

private:
    struct Entry {
        int64_t deadline;
        int64_t interval;
        int repeatsLeft;  // -1 = forever
        uint64_t order;   // scheduling order among equal deadlines
        Callback fn;
    };
    using Key = std::pair<int64_t, uint64_t>;  // deadline, order

    TimerId add(int64_t delay, int64_t interval, int repeats, Callback fn);

    std::function<int64_t()> now_;
    Invoker invoker_;
    std::map<TimerId, Entry> timers_;
    std::map<Key, TimerId> queue_;
    TimerId nextId_ = 1;
    uint64_t nextOrder_ = 1;
    LifeToken life_;
};

// Cancels its timer when destroyed or reassigned; views hold these.
class ScopedTimer {
public:
    ScopedTimer() = default;
    ScopedTimer(Scheduler& s, TimerId id) : s_(&s), life_(s.lifeLink()), id_(id) {}
    ScopedTimer(const ScopedTimer&) = delete;
    ScopedTimer& operator=(const ScopedTimer&) = delete;
    ScopedTimer(ScopedTimer&& o) noexcept : s_(o.s_), life_(o.life_), id_(o.id_) { o.id_ = 0; }
    ScopedTimer& operator=(ScopedTimer&& o) noexcept {
        if (this != &o) {
            cancel();
            s_ = o.s_;
            life_ = o.life_;
            id_ = o.id_;
            o.id_ = 0;
        }
        return *this;
    }
    ~ScopedTimer() { cancel(); }

    void cancel() {
        if (live() && id_) s_->cancel(id_);
        id_ = 0;
    }
    bool active() const { return live() && id_ && s_->isActive(id_); }
    TimerId id() const { return id_; }

private:
    bool live() const { return s_ && !life_.expired(); }

    Scheduler* s_ = nullptr;
    LifeLink life_;
    TimerId id_ = 0;
};

// A count-down style timer: delay, repeatCount (0 = forever), currentCount,
// start/stop/reset and tick and complete signals.
class Timer {
public:
    Timer(Scheduler& s, int64_t delayMs, int repeatCount = 0)
        : s_(s), schedulerLife_(s.lifeLink()), delay_(delayMs), repeatCount_(repeatCount) {}
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer() { stop(); }

    void start();
    void stop();
    // Stops and sets currentCount back to 0.
    void reset();

    bool running() const { return id_ != 0; }
    int64_t delay() const { return delay_; }
    void setDelay(int64_t ms);
    int repeatCount() const { return repeatCount_; }
    void setRepeatCount(int n) { repeatCount_ = n; }
    int currentCount() const { return currentCount_; }

    Signal<> tick;
    Signal<> complete;

private:
    void fire();

    Scheduler& s_;
    LifeLink schedulerLife_;  // a Timer may outlive its scheduler
    int64_t delay_;
    int repeatCount_;
    int currentCount_ = 0;
    TimerId id_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace plat
