#include "platform/anim/Timeline.h"

#include "platform/anim/DelayedCall.h"

namespace plat {

Timeline& Timeline::append(std::shared_ptr<Animatable> step) {
    if (step && !finished()) steps_.push_back(std::move(step));
    return *this;
}

Timeline& Timeline::appendCall(Callback fn, LifeLink life) {
    return append(std::make_shared<DelayedCall>(0.0, std::move(fn), std::move(life)));
}

Timeline& Timeline::appendDelay(double seconds) { return append(std::make_shared<DelayedCall>(seconds, nullptr)); }

Timeline& Timeline::setOpenEnded(bool openEnded) {
    openEnded_ = openEnded;
    return *this;
}

Timeline& Timeline::onComplete(Callback fn) {
    onComplete_ = std::move(fn);
    return *this;
}

double Timeline::advanceTime(double seconds) {
    if (finished()) return seconds;
    auto self = weak_from_this().lock();  // a step's callback may release our owner
    double left = seconds < 0.0 ? 0.0 : seconds;
    while (!steps_.empty()) {
        // Hold the step: a callback may append to the sequence.
        std::shared_ptr<Animatable> step = steps_.front();
        if (!step->finished()) left = step->advanceTime(left);
        if (killed()) return 0.0;
        if (!step->finished()) return 0.0;
        steps_.pop_front();
        ++done_;
    }
    if (openEnded_) return 0.0;
    complete_ = true;
    if (onComplete_) {
        Callback copy = onComplete_;
        copy();
    }
    return left;
}

void Timeline::onKilled() {
    // Steps go with the sequence, so a tween in it no longer counts for its target.
    auto steps = std::move(steps_);
    steps_.clear();
    for (auto& s : steps) s->kill();
}

std::optional<double> Timeline::quietTime() const {
    if (finished() || steps_.empty()) return std::nullopt;
    return steps_.front()->quietTime();
}

}  // namespace plat
