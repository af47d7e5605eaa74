/*
 * Adds up time towards the next call, makes as many calls as one advance covers, and returns the
 * seconds left after the last call.
 */
#include "platform/anim/DelayedCall.h"

#include <algorithm>

namespace plat {

namespace {
constexpr double EPS = 1e-9;  // see Tween.cpp: frame sums drift by rounding
constexpr int MAX_CALLS_PER_ADVANCE = 10000;
}  // namespace

DelayedCall::DelayedCall(double seconds, Callback fn, LifeLink life)
    : delay_(std::max(0.0, seconds)), fn_(std::move(fn)), life_(std::move(life)) {}

DelayedCall& DelayedCall::setRepeatCount(int count) {
    repeatCount_ = std::max(0, count);
    return *this;
}

double DelayedCall::advanceTime(double seconds) {
    if (finished()) return seconds;
    double left = std::max(0.0, seconds);
    for (int calls = 0; calls < MAX_CALLS_PER_ADVANCE; ++calls) {
        if (life_.expired()) {
            kill();
            return 0.0;
        }
        const double need = delay_ - time_;
        // With a delay of 0.5 and three calls, an advance of 1.2 calls twice and keeps 0.2 in
        // time_ for the next advance.
        if (need > left + EPS) {
            time_ += left;
            return 0.0;
        }
        left = std::max(0.0, left - need);
        time_ = 0.0;
        ++count_;
        const bool last = repeatCount_ > 0 && count_ >= repeatCount_;
        // Set before the call, so code run by it already sees this animation as finished.
        if (last) complete_ = true;
        auto self = weak_from_this().lock();  // the call may release our owner
        if (fn_) {
            // Each repeat runs a fresh copy, so state changed inside the function object does not
            // carry over.
            Callback copy = fn_;
            copy();
        }
        if (last) return left;
        if (killed()) return 0.0;
        if (delay_ <= 0.0) return 0.0;  // a zero delay repeats once per advance
    }
    return 0.0;
}

}  // namespace plat
