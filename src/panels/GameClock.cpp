#include "panels/GameClock.h"

#include <cmath>
#include <numbers>
#include <string>

#include "platform/anim/Juggler.h"
#include "platform/anim/SteppedTime.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"
#include "shell/controls/CircleLoader.h"

namespace okey {

namespace {
constexpr float TEXT_BOX = 120;
constexpr float TEXT_SIZE = 36;
constexpr double LAST_SECONDS = 6;

// A picture centred on the origin, at the given width, keeping its aspect.
std::unique_ptr<plat::Image> centred(std::string_view name, float width) {
    auto img = std::make_unique<plat::Image>(ShellServices::texture(name));
    const float w = img->quadWidth();
    img->alignPivot();
    if (w > 0) img->setScale(width / w);
    img->setTouchable(false);
    return img;
}

std::string wholeSeconds(double remaining) {
    if (!(remaining > 0)) return "0";
    return std::to_string(static_cast<long long>(std::floor(remaining + 0.5)));
}
}  // namespace

GameClock::GameClock(double seconds) : seconds_(std::isfinite(seconds) && seconds > 0 ? seconds : 0) {
    addChild(centred("bg_clock_outer", 194));
    addChild(centred("bg_clock_mid", 198));
    innerPicture_ = addChild(centred("bg_clock_inner", 165));
    auto t = std::make_unique<plat::TextField>(TEXT_BOX, TEXT_BOX, wholeSeconds(seconds_), "ChunkFive2", TEXT_SIZE,
                                               0xFFFFFF);
    t->setHAlign(plat::HAlign::Center);
    t->setVAlign(plat::VAlign::Center);
    t->setAutoScale(true);
    t->setPosition(-TEXT_BOX / 2, -TEXT_BOX / 2);
    t->setTouchable(false);
    text_ = addChild(std::move(t));
}

GameClock::~GameClock() { countdown_.kill(); }

double GameClock::value() const { return ring_ ? ring_->value() : 0; }

void GameClock::startTimer(double currentSeconds) {
    if (stopped_) return;  // a disposed clock stays quiet
    countdown_.kill();
    if (ring_) {
        removeChild(ring_);
        ring_ = nullptr;
    }
    if (!(currentSeconds > 0)) currentSeconds = 0;
    if (currentSeconds > seconds_) currentSeconds = seconds_;

    auto ring = std::make_unique<CircleLoader>(seconds_, RING_RADIUS, std::numbers::pi_v<float> / 2);
    ring->setTouchable(false);
    ring->setValue(currentSeconds);
    ring_ = addChildAt(std::move(ring), getChildIndex(innerPicture_));

    auto& juggler = plat::Juggler::main();
    const double left = seconds_ - currentSeconds;
    if (left <= 0) {
        // Nothing left to count: show the end now, signal it on the next frame.
        update(seconds_);
        countdown_ = juggler.delayCall(0, [this] { finish(); }, plat::LifeLink(std::weak_ptr<const void>(lifeToken())));
        return;
    }
    // The ring and the seconds change slowly: the clock updates only when
    // one of them changes on screen, and the loop sleeps in between.
    auto countdown = std::make_shared<plat::SteppedTime>(
        seconds_, currentSeconds, [this](double v) { return nextChange(v); }, [this](double v) { update(v); },
        [this] { finish(); }, plat::LifeLink(std::weak_ptr<const void>(lifeToken())));
    countdown_ = juggler.add(countdown);
}

double GameClock::ringPixels() const {
    // The ring's outer edge in screen pixels: its radius through every scale up to the stage, and the screen's.
    const float radius = RING_RADIUS;
    plat::Stage* s = stage();
    if (!ring_ || !s) return radius;
    const plat::Point c = ring_->localToGlobal({0, 0});
    const plat::Point e = ring_->localToGlobal({radius, 0});
    const double r = std::hypot(e.x - c.x, e.y - c.y) * s->pixelScale();
    return std::isfinite(r) && r >= 1 ? r : 1;
}

double GameClock::nextChange(double v) const {
    // The ring's edge moves one pixel every `step` seconds.
    const double step = seconds_ / (2 * std::numbers::pi * ringPixels());
    double next = (std::floor(v / step + 1e-9) + 1) * step;
    // The text shows the remaining time rounded: it changes at each half second left.
    const double remaining = seconds_ - v;
    const double shown = std::floor(remaining + 0.5);
    if (shown > 0) next = std::min(next, seconds_ - (shown - 0.5));
    // The warning of the last seconds starts on time.
    if (remaining > LAST_SECONDS) next = std::min(next, seconds_ - LAST_SECONDS);
    return next;
}

void GameClock::update(double v) {
    if (ring_ && ring_->value() != v) ring_->setValue(v);
    const double remaining = seconds_ - v;
    text_->setText(wholeSeconds(remaining));
    // A listener may hide (and so release) the clock.
    const std::weak_ptr<const void> alive(lifeToken());
    ticked.dispatch(v);
    if (alive.expired() || stopped_) return;
    if (remaining < LAST_SECONDS) enteredLastSecond.dispatch();
}

void GameClock::finish() {
    if (ring_) ring_->setValue(seconds_);
    text_->setText("0");
    completed.dispatch();
}

void GameClock::onDispose() {
    stopped_ = true;
    completed.removeAll();
    countdown_.kill();
}

}  // namespace okey
