#pragma once
// Calls a function after a time (seconds) on a juggler, once or repeatedly.
// With a life link, it stops without calling once the linked object is gone.

#include <functional>

#include "platform/anim/Animatable.h"
#include "platform/core/LifeToken.h"

namespace plat {

class DelayedCall final : public Animatable {
public:
    using Callback = std::function<void()>;

    DelayedCall(double seconds, Callback fn, LifeLink life = {});

    // Calls to make; 0 = forever.
    DelayedCall& setRepeatCount(int count);
    int repeatCount() const { return repeatCount_; }
    int currentCount() const { return count_; }
    double totalTime() const { return delay_; }
    double currentTime() const { return time_; }

    double advanceTime(double seconds) override;
    bool isComplete() const override { return complete_; }
    std::optional<double> quietTime() const override { return delay_ > time_ ? delay_ - time_ : 0.0; }

private:
    double delay_;
    Callback fn_;
    LifeLink life_;
    int repeatCount_ = 1;
    int count_ = 0;
    double time_ = 0.0;
    bool complete_ = false;
};

}  // namespace plat
