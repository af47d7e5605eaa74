/*
 * Plays property changes over time and keeps a registry by target key, through which tweens of one
 * target find each other. advanceTime() drives the playing: it uses up the delay, calls begin()
 * once to read start values and take properties over from rivals, then lets apply() write the
 * values cycle by cycle. Setters and callbacks may kill the tween or release its target, so gone()
 * is asked again before work goes on.
 */
#include "platform/anim/Tween.h"

#include "platform/core/TypeName.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace plat {

namespace {
// Time sums of frame steps (16 ms as 0.016 s) drift by rounding; within this
// a cycle or a wait counts as done, so a 0.5 s tween ends at 500 ms exactly.
constexpr double EPS = 1e-9;
// Bounds the cycles one advance may run (tiny cycles against a long stall).
constexpr int MAX_CYCLES_PER_ADVANCE = 10000;

// Every tween with a target, by target, for replacement and killTweensOf.
// One thread: no locking.
std::unordered_multimap<const void*, Tween*>& registry() {
    // Never destroyed: a tween may outlive static destruction order.
    static auto& r = *new std::unordered_multimap<const void*, Tween*>();
    return r;
}
}  // namespace

Tween::Tween(double seconds, Ease ease) : duration_(std::max(0.0, seconds)), ease_(easing::function(ease)) {}

Tween::Tween(double seconds, EaseFn ease) : duration_(std::max(0.0, seconds)), ease_(std::move(ease)) {}

Tween::~Tween() { delist(); }

void Tween::enlist() {
    if (listed_ || !key_) return;
    registry().emplace(key_, this);
    listed_ = true;
}

// Looks this tween up under key_, so key_ must still be the one it was enlisted with; target()
// therefore delists before it changes the key.
void Tween::delist() {
    if (!listed_) return;
    auto [first, last] = registry().equal_range(key_);
    for (auto it = first; it != last; ++it) {
        if (it->second == this) {
            registry().erase(it);
            break;
        }
    }
    listed_ = false;
}

Tween& Tween::target(const void* key, LifeLink life) {
    delist();
    key_ = key;
    life_ = std::move(life);
    if (!finished()) enlist();
    return *this;
}

Tween& Tween::animate(std::string property, Getter get, Setter set, float to) {
    Property p{std::move(property), std::move(get), std::move(set), 0.0f, to};
    // begin() runs just once, so a property added to a started tween reads its start value here.
    if (started_ && p.get && !gone()) p.start = p.get();
    props_.push_back(std::move(p));
    return *this;
}

Tween& Tween::fromTo(std::string property, Setter set, float from, float to) {
    props_.push_back(Property{std::move(property), nullptr, std::move(set), from, to});
    return *this;
}

Tween& Tween::setEase(Ease ease) {
    ease_ = easing::function(ease);
    return *this;
}
Tween& Tween::setEase(EaseFn ease) {
    ease_ = std::move(ease);
    return *this;
}
Tween& Tween::setDelay(double seconds) {
    delay_ = std::max(0.0, seconds);
    // Once the tween has started, a new delay is stored but no longer waited for.
    if (!started_) waitLeft_ = delay_;
    return *this;
}
Tween& Tween::setRepeatCount(int count) {
    repeatCount_ = std::max(0, count);
    return *this;
}
Tween& Tween::setRepeatDelay(double seconds) {
    repeatDelay_ = std::max(0.0, seconds);
    return *this;
}
Tween& Tween::setReverse(bool reverse) {
    reverse_ = reverse;
    return *this;
}
Tween& Tween::onStart(Callback fn) {
    onStart_ = std::move(fn);
    return *this;
}
Tween& Tween::onUpdate(Callback fn) {
    onUpdate_ = std::move(fn);
    return *this;
}
Tween& Tween::onRepeat(Callback fn) {
    onRepeat_ = std::move(fn);
    return *this;
}
Tween& Tween::onComplete(Callback fn) {
    onComplete_ = std::move(fn);
    return *this;
}

bool Tween::animates(std::string_view property) const {
    return std::any_of(props_.begin(), props_.end(), [&](const Property& p) { return p.name == property; });
}

// Asking has a side effect: an expired life link kills the tween, which also takes it out of the
// registry through onKilled().
bool Tween::gone() {
    if (killed()) return true;
    if (life_.expired()) {
        kill();
        return true;
    }
    return false;
}

void Tween::call(const Callback& fn) {
    if (!fn) return;
    // The callback may release the last owner of this tween; keep it alive.
    auto self = weak_from_this().lock();
    Callback copy = fn;  // and it may replace itself
    copy();
}

void Tween::onKilled() { delist(); }

void Tween::dropProperty(std::string_view name) {
    // A tween that had no properties to begin with is not killed here.
    if (props_.empty()) return;
    std::erase_if(props_, [&](const Property& p) { return p.name == name; });
    if (props_.empty()) kill();
}

void Tween::begin() {
    for (auto& p : props_)
        if (p.get) p.start = p.get();
    if (!key_ || props_.empty()) return;
    std::vector<Tween*> rivals;
    auto [first, last] = registry().equal_range(key_);
    for (auto it = first; it != last; ++it) {
        Tween* other = it->second;
        // A tween still in its first delay keeps its properties; it competes when it begins
        // itself. The rivals are gathered first because dropProperty() may kill one, which erases
        // it from the registry being walked.
        if (other != this && other->started_ && !other->finished()) rivals.push_back(other);
    }
    for (Tween* other : rivals)
        for (const auto& p : props_) other->dropProperty(p.name);
}

void Tween::apply() {
    // The ratio is linear time within the cycle, turned round on odd cycles: 0.25 s into cycle 1
    // of a 1 s reversing tween gives 0.75. A zero duration gives 1, the end at once.
    double ratio = duration_ > 0.0 ? std::clamp(cycleTime_ / duration_, 0.0, 1.0) : 1.0;
    if (reverse_ && cycle_ % 2 == 1) ratio = 1.0 - ratio;
    float r = static_cast<float>(ratio);
    float eased = ease_ ? ease_(r) : r;
    progress_ = eased;
    for (std::size_t i = 0; i < props_.size(); ++i) {
        if (gone()) return;
        const Property& p = props_[i];
        if (!p.set) continue;
        // Exact end points: start + (end - start) * 1 need not equal end in floats.
        float v = ratio >= 1.0 ? p.end : ratio <= 0.0 ? p.start : p.start + (p.end - p.start) * eased;
        Setter set = p.set;  // a setter may start a tween that drops this property
        set(v);
    }
}

// Returns the time left over, which a Timeline hands to its next step. One call may cross several
// cycles: with 0.5 s cycles, a repeat delay of 0.1 s and 0.7 s to spend, it finishes the first
// cycle, waits, and stands 0.1 s into the second.
double Tween::advanceTime(double seconds) {
    if (finished()) return seconds;
    if (gone()) return 0.0;
    double left = std::max(0.0, seconds);
    for (int cycles = 0; cycles < MAX_CYCLES_PER_ADVANCE; ++cycles) {
        if (waitLeft_ > 0.0) {
            if (waitLeft_ > left + EPS) {
                waitLeft_ -= left;
                return 0.0;
            }
            left = std::max(0.0, left - waitLeft_);
            waitLeft_ = 0.0;
        }
        if (!started_) {
            // Set before onStart runs, so a property added by that callback reads its start value
            // at once.
            started_ = true;
            begin();
            if (gone()) return 0.0;
            call(onStart_);
            if (gone()) return 0.0;
        }
        const double need = duration_ - cycleTime_;
        bool cycleDone = need <= left + EPS;
        if (cycleDone) {
            cycleTime_ = duration_;
            left = std::max(0.0, left - need);
        } else {
            cycleTime_ += left;
            left = 0.0;
        }
        apply();
        if (gone()) return 0.0;
        call(onUpdate_);
        if (gone()) return 0.0;
        if (!cycleDone) return 0.0;

        ++cycle_;
        if (repeatCount_ > 0 && cycle_ >= repeatCount_) {
            // Complete and delisted before onComplete runs, so the callback can start a new tween
            // on the same target without meeting this one.
            complete_ = true;
            delist();
            call(onComplete_);
            return left;
        }
        cycleTime_ = 0.0;
        waitLeft_ = repeatDelay_;
        call(onRepeat_);
        if (gone()) return 0.0;
        // A cycle of no length at all plays once per advance, not without end.
        if (duration_ + repeatDelay_ <= 0.0) return 0.0;
    }
    // Reached when the cycle limit stops a long advance; the rest of the time is dropped. Endless
    // cycles of 0.0001 s in a 5 s stall play 10000 times, which covers 1 s.
    return 0.0;
}

void Tween::killTweensOf(const void* key) {
    if (!key) return;
    std::vector<Tween*> victims;  // kill() takes each out of the registry
    auto [first, last] = registry().equal_range(key);
    for (auto it = first; it != last; ++it) victims.push_back(it->second);
    for (Tween* t : victims) t->kill();
}

std::size_t Tween::countTweensOf(const void* key) {
    std::size_t n = 0;
    auto [first, last] = registry().equal_range(key);
    for (auto it = first; it != last; ++it)
        if (!it->second->finished()) ++n;
    return n;
}

// Names at most the first three properties, giving for example "tween (x, y)".
std::string Tween::describe() const {
    std::string what = "tween";
    if (targetType_) what += " of " + typeName(*targetType_);
    for (std::size_t i = 0; i < props_.size() && i < 3; ++i) what += (i ? ", " : " (") + props_[i].name;
    if (!props_.empty()) what += ")";
    return what;
}

}  // namespace plat
