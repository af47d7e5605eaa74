#pragma once
// The start-up splash: the picture over the whole stage and the loading
// text "YÜKLENİYOR", whose dots count up every 500 ms while the assets load.

#include <string>

#include "platform/core/Scheduler.h"
#include "platform/display/DisplayRef.h"

namespace plat {
class DisplayObjectContainer;
class Sprite;
class TextField;
}  // namespace plat

namespace okey {

class Splash {
public:
    static constexpr int64_t STEP_MS = 500;
    static inline const std::string TEXT = "YÜKLENİYOR";

    // Builds the splash on top of the given stage and starts the animation.
    explicit Splash(plat::DisplayObjectContainer& nativeStage);
    Splash(const Splash&) = delete;
    Splash& operator=(const Splash&) = delete;
    // Stops the animation and takes the splash off the stage.
    ~Splash();

    plat::Sprite* container() const { return container_.get(); }
    plat::TextField* loadingText() const { return text_.get(); }

private:
    void step();

    plat::DisplayRef<plat::Sprite> container_;
    plat::DisplayRef<plat::TextField> text_;
    plat::ScopedTimer timer_;
    int dots_ = 0;
};

}  // namespace okey
