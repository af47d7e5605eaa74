/*
 * Keeps the list of running animations and moves them forward by one time step per pass. With a
 * Runtime, the constructor ties it to the loop in two ways: the Animate hook feeds frame time to
 * advance(), and the frame source turns quietTime() into a limit on the loop's sleep. A killed or
 * completed animation may stay in items_ until a pass sweeps it out, so lookups and counts test
 * finished() themselves.
 */
#include "platform/anim/Juggler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Runtime.h"

namespace plat {

Juggler::Juggler(Runtime& runtime) : runtime_(&runtime) {
    frameHook_ = runtime.onPhase(Phase::Animate, [this](int64_t dtMs) {
        advance(static_cast<double>(dtMs) / 1000.0, static_cast<double>(runtime_->frameInterval()) / 1000.0);
    });
    frameSource_ = runtime.addFrameSource([this](std::optional<int64_t>& until) {
        auto quiet = quietTime();
        if (!quiet) return;
        // Rounded up, so the loop does not wake before the time is due: 0.2503 s becomes 251 ms.
        const auto ms = static_cast<int64_t>(std::ceil(*quiet * 1000.0));
        if (!until || ms < *until) until = ms;
        if (ms <= 0 && runtime_->frameLogging()) noteBusy();
    }, "animations");
}

Juggler::~Juggler() {
    // Both connections are cut before the kills, since their callbacks capture this.
    frameHook_.disconnect();
    frameSource_.disconnect();
    // Handles held elsewhere see the animations end with the juggler.
    auto items = std::move(items_);
    for (auto& e : items) e.animation->kill();
}

Juggler& Juggler::main() { return Runtime::current().service<Juggler>(); }

void Juggler::addEntry(std::shared_ptr<Animatable> animation) {
    items_.push_back({std::move(animation), runtime_ != nullptr});
}

AnimHandle Juggler::add(std::shared_ptr<Animatable> animation) {
    if (!animation || animation->finished()) return {};
    auto same = [&](const Entry& e) { return e.animation == animation; };
    // Adding the same animation twice keeps one entry; a second would advance it twice in a pass.
    if (std::none_of(items_.begin(), items_.end(), same)) addEntry(animation);
    return AnimHandle(animation);
}

std::shared_ptr<Tween> Juggler::tween(double seconds, Ease ease) {
    auto t = std::make_shared<Tween>(seconds, ease);
    addEntry(t);
    return t;
}

AnimHandle Juggler::delayCall(double seconds, std::function<void()> fn, LifeLink life) {
    return add(std::make_shared<DelayedCall>(seconds, std::move(fn), std::move(life)));
}

std::shared_ptr<Timeline> Juggler::sequence() {
    auto t = std::make_shared<Timeline>();
    addEntry(t);
    return t;
}

bool Juggler::contains(const AnimHandle& handle) const {
    auto a = handle.lock();
    if (!a || a->finished()) return false;
    return std::any_of(items_.begin(), items_.end(), [&](const Entry& e) { return e.animation == a; });
}

void Juggler::remove(const AnimHandle& handle) {
    if (auto a = handle.lock(); a && contains(handle)) a->kill();
}

void Juggler::removeTweens(const void* targetKey) {
    if (!targetKey) return;
    for (auto& e : items_) {
        auto* t = dynamic_cast<Tween*>(e.animation.get());
        if (t && t->targetKey() == targetKey) t->kill();
    }
}

bool Juggler::containsTweens(const void* targetKey) const {
    if (!targetKey) return false;
    return std::any_of(items_.begin(), items_.end(), [&](const Entry& e) {
        auto* t = dynamic_cast<const Tween*>(e.animation.get());
        return t && !t->finished() && t->targetKey() == targetKey;
    });
}

void Juggler::purge() {
    // Taken out of items_ first, so the loop holds even if a kill leads to a change of the list.
    auto items = std::move(items_);
    items_.clear();
    for (auto& e : items) e.animation->kill();
}

void Juggler::advanceTime(double seconds) { advance(seconds, std::numeric_limits<double>::infinity()); }

void Juggler::advance(double seconds, double freshCap) {
    if (advancing_) return;  // a callback advancing its own juggler would run steps twice
    const double dt = std::max(0.0, seconds) * timeScale_;
    elapsed_ += dt;
    if (items_.empty()) return;
    // Runs on each way out, a throw included: it drops the pass's references but keeps the
    // vector's storage, sweeps out the ended animations and allows the next advance.
    struct Pass {
        Juggler& j;
        ~Pass() {
            j.pass_.clear();
            std::erase_if(j.items_, [](const Entry& e) { return e.animation->finished(); });
            j.advancing_ = false;
        }
    } guard{*this};
    advancing_ = true;
    // The copy comes before the fresh flags are cleared, so pass_ still knows which entries are
    // new, and a callback may add to items_ without upsetting the loop. With a 16 ms frame
    // interval after a 2 s sleep, at time scale 1, a fresh entry moves 0.016 s and the others 2 s.
    pass_.assign(items_.begin(), items_.end());
    for (auto& e : items_) e.fresh = false;
    const double freshDt = std::min(dt, std::max(0.0, freshCap) * timeScale_);
    Runtime* runtime = Runtime::hasCurrent() ? &Runtime::current() : nullptr;
    for (auto& e : pass_) {
        Animatable* a = e.animation.get();
        if (a->finished()) continue;
        const double step = e.fresh ? freshDt : dt;
        if (runtime)
            runtime->invoke([&] { a->advanceTime(step); });
        else
            a->advanceTime(step);
    }
}

void Juggler::noteBusy() const {
    for (const auto& e : items_) {
        if (e.animation->finished()) continue;
        if (auto q = e.animation->quietTime(); q && *q <= 0) runtime_->noteFrameWanted(e.animation->describe());
    }
}

std::size_t Juggler::size() const {
    return static_cast<std::size_t>(std::count_if(items_.begin(), items_.end(),
                                                  [](const Entry& e) { return !e.animation->finished(); }));
}

std::optional<double> Juggler::quietTime() const {
    std::optional<double> quiet;
    for (const auto& e : items_) {
        if (e.animation->finished()) continue;
        auto q = e.animation->quietTime();
        if (!q) continue;
        if (timeScale_ <= 0.0) continue;  // time stands still for it
        // Animation time becomes real time: 1 s left at scale 2 is due in 0.5 s.
        const double real = *q / timeScale_;
        if (!quiet || real < *quiet) quiet = real;
        // Nothing can be due sooner than now, so the search ends.
        if (*quiet <= 0.0) break;
    }
    return quiet;
}

}  // namespace plat
