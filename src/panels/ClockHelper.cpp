/*
 * Keeps a single helper and, through it, at most one clock, which its container holds while the
 * helper only refers to it.
 */
#include "panels/ClockHelper.h"

#include <stdexcept>

namespace okey {

ClockHelper& ClockHelper::getInstance() {
    if (!instance_) {
        // The constructor sets instance_, so the static is built on the first call only.
        static ClockHelper theInstance;
    }
    return *instance_;
}

ClockHelper::ClockHelper() {
    if (instance_) throw std::logic_error("call getInstance method");
    instance_ = this;
}

ClockHelper::~ClockHelper() {
    if (instance_ == this) instance_ = nullptr;
}

GameClock* ClockHelper::show(plat::DisplayObjectContainer* container, double seconds, double scale) {
    // An existing clock has to be hidden before another can be shown.
    if (clock_ || !container) return nullptr;
    auto c = std::make_unique<GameClock>(seconds);
    c->setScale(static_cast<float>(scale));
    GameClock* raw = container->addChild(std::move(c));
    clock_ = raw;
    return raw;
}

GameClock* ClockHelper::reset() {
    GameClock* c = clock_.get();
    if (!c) return nullptr;
    c->startTimer(0);
    return c;
}

void ClockHelper::hide() {
    GameClock* c = clock_.get();
    // Cleared before disposal, so clock() already gives none while it runs.
    clock_ = nullptr;
    if (!c) return;
    c->dispose();
    if (c->parent()) c->removeFromParent();
}

}  // namespace okey
