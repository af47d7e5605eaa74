#pragma once
// A sequence: steps (tweens, delayed calls, other sequences) that run one
// after another, the time one step leaves over going on into the next.
// Steps may be appended while it runs. It completes after its last step,
// unless it is open-ended: then it waits for more steps until killed.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>

#include "platform/anim/Animatable.h"
#include "platform/core/LifeToken.h"

namespace plat {

class Timeline final : public Animatable {
public:
    using Callback = std::function<void()>;

    Timeline() = default;
    static std::shared_ptr<Timeline> create() { return std::make_shared<Timeline>(); }

    Timeline& append(std::shared_ptr<Animatable> step);
    // A step that calls fn and ends at once (not when `life` has expired).
    Timeline& appendCall(Callback fn, LifeLink life = {});
    // A step that only waits.
    Timeline& appendDelay(double seconds);

    Timeline& setOpenEnded(bool openEnded = true);
    Timeline& onComplete(Callback fn);

    // Steps appended so far, and the index of the one running (stepCount()
    // once all are done). Finished steps are released as the sequence passes them.
    std::size_t stepCount() const { return done_ + steps_.size(); }
    std::size_t currentStep() const { return done_; }

    double advanceTime(double seconds) override;
    bool isComplete() const override { return complete_; }
    // The running step's; an open-ended sequence without steps waits for more.
    std::optional<double> quietTime() const override;

protected:
    void onKilled() override;

private:
    std::deque<std::shared_ptr<Animatable>> steps_;
    std::size_t done_ = 0;
    bool openEnded_ = false;
    bool complete_ = false;
    Callback onComplete_;
};

}  // namespace plat
