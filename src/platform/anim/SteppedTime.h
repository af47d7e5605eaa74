#pragma once
// Time running over a span for a slow continuous picture (a clock's ring, a
// time bar, a seconds text): the picture is updated only at the moments it
// changes on screen, and in between the loop may sleep. The owner tells,
// from the time now, when its picture next changes (one pixel of a ring's
// edge further, the next whole second of a text); a movement across the
// screen is a tween, at the full frame rate, instead.

#include <functional>
#include <optional>

#include "platform/anim/Animatable.h"
#include "platform/core/LifeToken.h"

namespace plat {

class SteppedTime final : public Animatable {
public:
    // Seconds gone -> the seconds gone at which the picture next changes
    // (beyond the argument; at or past the span: no change before the end).
    using NextChange = std::function<double(double elapsed)>;
    using Update = std::function<void(double elapsed)>;

    // Runs from `start` to `span` seconds; `update` gets the time at each
    // change and the end (`span`), then `complete` runs. Nothing is called
    // once `life` is gone.
    SteppedTime(double span, double start, NextChange next, Update update, std::function<void()> complete = {},
                LifeLink life = {});

    double advanceTime(double seconds) override;
    bool isComplete() const override { return complete_; }
    std::optional<double> quietTime() const override;
    std::string describe() const override { return "stepped time"; }

    double elapsed() const { return elapsed_; }
    // The time of the next update (the end at the latest).
    double nextUpdate() const { return next_; }

private:
    double planNext(double from) const;

    double span_;
    double elapsed_;
    double next_;
    NextChange nextChange_;
    Update update_;
    std::function<void()> onComplete_;
    LifeLink life_;
    bool complete_ = false;
};

}  // namespace plat
