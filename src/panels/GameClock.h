#pragma once
// The turn clock: a ring that fills up and the seconds left, counting down.
// It only shows the time; the server ends the turn itself. It redraws only
// when the ring moves by a screen pixel or the seconds change.

#include "platform/anim/Animatable.h"
#include "platform/core/Signal.h"
#include "platform/display/TextField.h"
#include "platform/ui/LayoutGroup.h"

namespace okey {

class CircleLoader;

class GameClock : public plat::ui::LayoutGroup {
public:
    static constexpr float RING_RADIUS = 73;

    explicit GameClock(double seconds);
    ~GameClock() override;

    double seconds() const { return seconds_; }

    // (Re)starts the countdown with currentSeconds already gone. A value
    // below 0 (or not a number) counts as 0; one at or beyond the total
    // shows the finished clock and completes on the next frame.
    void startTimer(double currentSeconds = 0);

    // Elapsed seconds of the running ring (0 before the first start).
    double value() const;
    const std::string& text() const { return text_->text(); }
    CircleLoader* ring() const { return ring_; }
    bool running() const { return countdown_.active(); }

    plat::Signal<double> ticked;
    plat::Signal<> completed;
    // Every update while less than six seconds remain, not only once.
    plat::Signal<> enteredLastSecond;

protected:
    void onDispose() override;

private:
    void update(double value);
    void finish();
    // When the picture next changes (a pixel of the ring, the seconds, the last seconds), in seconds gone.
    double nextChange(double value) const;
    double ringPixels() const;

    double seconds_;
    CircleLoader* ring_ = nullptr;
    plat::TextField* text_ = nullptr;
    plat::DisplayObject* innerPicture_ = nullptr;
    plat::AnimHandle countdown_;
    bool stopped_ = false;
};

}  // namespace okey
