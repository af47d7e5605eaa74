/*
 * Keeps timers in two maps that must agree: timers_ holds the entries by id, and queue_ sorts the
 * ids by deadline, then by order number. Adding, cancelling and restarting update both; runDue
 * takes due ids off the queue and drops or requeues their entries before calling them. Timer sits
 * on top, turning one repeating entry into tick and complete signals.
 */
#include "platform/core/Scheduler.h"

#include <vector>

namespace plat {

TimerId Scheduler::add(int64_t delay, int64_t interval, int repeats, Callback fn) {
    if (delay < 0) delay = 0;
    TimerId id = nextId_++;
    Entry e{now_() + delay, interval, repeats, nextOrder_++, std::move(fn)};
    queue_.emplace(Key{e.deadline, e.order}, id);
    timers_.emplace(id, std::move(e));
    return id;
}

// The delay is stored as the interval too, because restart measures the new wait from that field.
TimerId Scheduler::setTimeout(int64_t delayMs, Callback fn) { return add(delayMs, delayMs, 1, std::move(fn)); }

TimerId Scheduler::setInterval(int64_t intervalMs, Callback fn, int repeatCount) {
    if (intervalMs < 1) intervalMs = 1;  // a zero interval would spin within one pass
    return add(intervalMs, intervalMs, repeatCount > 0 ? repeatCount : -1, std::move(fn));
}

void Scheduler::cancel(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    queue_.erase(Key{it->second.deadline, it->second.order});
    timers_.erase(it);
}

bool Scheduler::restart(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return false;
    // The old key has to go first: it is rebuilt from the deadline and order that the next lines
    // overwrite.
    queue_.erase(Key{it->second.deadline, it->second.order});
    it->second.deadline = now_() + it->second.interval;
    it->second.order = nextOrder_++;
    queue_.emplace(Key{it->second.deadline, it->second.order}, id);
    return true;
}

bool Scheduler::isActive(TimerId id) const { return timers_.count(id) != 0; }

std::optional<int64_t> Scheduler::nextDeadline() const {
    if (queue_.empty()) return std::nullopt;
    return queue_.begin()->first.first;
}

void Scheduler::runDue() {
    const int64_t now = now_();
    // Orders from here on belong to this pass. A callback that schedules a zero delay gets such an
    // order, so it cannot keep the loop going.
    const uint64_t passStart = nextOrder_;
    while (!queue_.empty()) {
        auto qit = queue_.begin();
        if (qit->first.first > now || qit->first.second >= passStart) {
            // Entries scheduled during this pass wait for the next one; skip
            // past them to find older entries due now.
            auto found = queue_.end();
            for (auto it = queue_.begin(); it != queue_.end() && it->first.first <= now; ++it) {
                if (it->first.second < passStart) {
                    found = it;
                    break;
                }
            }
            if (found == queue_.end()) break;
            qit = found;
        }
        TimerId id = qit->second;
        queue_.erase(qit);
        auto tit = timers_.find(id);
        if (tit == timers_.end()) continue;
        Entry& e = tit->second;
        Callback fn = e.fn;  // the entry may be cancelled by its own callback
        bool last = false;
        if (e.repeatsLeft > 0) --e.repeatsLeft;
        if (e.repeatsLeft == 0) {
            last = true;
            timers_.erase(tit);
        } else {
            e.deadline += e.interval;
            // With deadline 100, interval 50 and now 270, the next deadline is 270 rather than
            // 150, and later ones count from there.
            if (e.deadline <= now) e.deadline = now;  // no catch-up bursts after a stall
            e.order = nextOrder_++;
            queue_.emplace(Key{e.deadline, e.order}, id);
        }
        (void)last;
        if (invoker_)
            invoker_(fn);
        else
            fn();
    }
}

void Timer::start() {
    if (id_ || schedulerLife_.expired()) return;
    if (repeatCount_ > 0 && currentCount_ >= repeatCount_) return;
    std::weak_ptr<bool> alive = alive_;
    // Stopped after 2 of 5 ticks, a timer asks for the 3 left; 0 asks for endless repeats.
    int remaining = repeatCount_ > 0 ? repeatCount_ - currentCount_ : 0;
    id_ = s_.setInterval(delay_, [this, alive] {
        if (alive.expired()) return;
        fire();
    }, remaining);
}

void Timer::stop() {
    if (id_ && !schedulerLife_.expired()) s_.cancel(id_);
    id_ = 0;
}

void Timer::reset() {
    stop();
    currentCount_ = 0;
}

void Timer::setDelay(int64_t ms) {
    bool wasRunning = running();
    stop();
    delay_ = ms;
    if (wasRunning) start();
}

void Timer::fire() {
    ++currentCount_;
    bool done = repeatCount_ > 0 && currentCount_ >= repeatCount_;
    // Cleared before the dispatch, so a tick listener may reset and start the timer again.
    if (done) id_ = 0;  // the scheduler already dropped the last repeat
    // A tick listener may destroy this Timer; the weak copy on the stack tells whether complete
    // still exists.
    std::weak_ptr<bool> alive = alive_;
    tick.dispatch();
    if (done && !alive.expired()) complete.dispatch();
}

}  // namespace plat
