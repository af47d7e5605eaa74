#include "platform/anim/SteppedTime.h"

#include <algorithm>
#include <cmath>

namespace plat {

SteppedTime::SteppedTime(double span, double start, NextChange next, Update update, std::function<void()> complete,
                         LifeLink life)
    : span_(std::isfinite(span) && span > 0 ? span : 0),
      elapsed_(std::isfinite(start) ? std::clamp(start, 0.0, span_) : 0),
      nextChange_(std::move(next)),
      update_(std::move(update)),
      onComplete_(std::move(complete)),
      life_(std::move(life)) {
    next_ = elapsed_;  // the picture at the start shows on the first frame
}

double SteppedTime::planNext(double from) const {
    double n = nextChange_ ? nextChange_(from) : span_;
    // A change not beyond now would spin; one at once waits a millisecond.
    if (!std::isfinite(n) || n > span_) n = span_;
    return std::max(n, std::min(span_, from + 0.001));
}

double SteppedTime::advanceTime(double seconds) {
    if (finished()) return seconds;
    if (life_.expired()) {
        kill();
        return seconds;
    }
    const double step = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    elapsed_ += step;
    if (elapsed_ >= span_) {
        const double left = elapsed_ - span_;
        elapsed_ = span_;
        complete_ = true;
        if (update_) update_(span_);
        if (!killed() && !life_.expired() && onComplete_) onComplete_();
        return left;
    }
    if (elapsed_ + 1e-9 >= next_) {
        if (update_) update_(elapsed_);
        // The update may have released the owner (a listener hid it).
        if (killed() || life_.expired()) return 0;
        next_ = planNext(elapsed_);
    }
    return 0;
}

std::optional<double> SteppedTime::quietTime() const {
    if (finished()) return std::nullopt;
    return std::max(0.0, next_ - elapsed_);
}

}  // namespace plat
