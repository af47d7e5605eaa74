/*
 * Turns a thumb position into a value and back. Touches go through handleTouch and valueAt into
 * setValue, which rounds, clamps, stores and fires change; draw then places the thumb from value_.
 * Both directions use travel, so the thumb ends up under the finger, apart from rounding to a
 * step.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/TouchClaims.h"

namespace plat::ui {

using namespace layoututil;

Slider::Slider() {
    track_ = addChild(std::make_unique<Button>());
    thumb_ = addChild(std::make_unique<Button>());
    touchConnection_ = touch.add([this](TouchEvent& e) { handleTouch(e); });
}

Slider::~Slider() = default;

double Slider::normalize(double v) const {
    if (!std::isfinite(v)) v = min_;
    // With minimum 0, maximum 10 and step 4, a value of 10 rounds to 12 and is then clamped to 10,
    // so the maximum stays reachable even though it lies on no step.
    if (step_ > 0) v = min_ + std::round((v - min_) / step_) * step_;
    // A maximum below the minimum shrinks the range to the minimum alone, which also keeps the
    // bounds of std::clamp in order.
    double hi = std::max(min_, max_);
    return std::clamp(v, min_, hi);
}

void Slider::clampSilently() {
    double hi = std::max(min_, max_);
    value_ = std::clamp(value_, min_, hi);
    invalidate(Invalidation::DATA);
}

void Slider::setMinimum(double v) {
    if (!std::isfinite(v)) return;
    min_ = v;
    clampSilently();
}

void Slider::setMaximum(double v) {
    if (!std::isfinite(v)) return;
    max_ = v;
    clampSilently();
}

void Slider::setStep(double s) { step_ = std::isfinite(s) && s > 0 ? s : 0; }

void Slider::setValue(double v) {
    double n = normalize(v);
    if (n == value_) return;
    value_ = n;
    invalidate(Invalidation::DATA);
    change.dispatch();
}

void Slider::setMinimumPadding(float p) {
    padMin_ = p;
    invalidate(Invalidation::LAYOUT);
}
void Slider::setMaximumPadding(float p) {
    padMax_ = p;
    invalidate(Invalidation::LAYOUT);
}

void Slider::setEnabled(bool e) {
    enabled_ = e;
    thumb_->setEnabled(e);
    track_->setEnabled(e);
    // Forgets a drag in progress, so its later moves are ignored even if the slider is enabled
    // again.
    if (!e) touchId_ = -1;
}

float Slider::travel() const { return std::max(0.0f, actualWidth() - padMin_ - padMax_ - thumb_->width()); }

double Slider::valueAt(float localX) const {
    float t = travel();
    // With no room to travel the result is the minimum, and nothing is divided by zero.
    double ratio = t > 0 ? std::clamp((localX - padMin_) / t, 0.0f, 1.0f) : 0.0;
    return min_ + ratio * (std::max(min_, max_) - min_);
}

void Slider::handleTouch(TouchEvent& e) {
    if (!enabled_) return;
    if (touchId_ < 0) {
        const Touch* t = e.getTouch(this, TouchPhase::Began);
        if (!t) return;
        TouchClaims::began(t->id);
        touchId_ = t->id;
        float x = t->getLocation(*this).x;
        if (t->isTouching(thumb_)) {
            // Keeps the distance from the thumb's left edge to the finger, so that grabbing the
            // thumb does not make it jump.
            grabOffset_ = x - thumb_->x();
        } else {
            // A touch on the track jumps there, the thumb centred on the finger.
            grabOffset_ = thumb_->width() / 2;
            setValue(valueAt(x - grabOffset_));
        }
        return;
    }
    const Touch* t = nullptr;
    for (const Touch& c : e.touches())
        if (c.id == touchId_) t = &c;
    if (!t) return;
    if (t->phase == TouchPhase::Moved || t->phase == TouchPhase::Ended) {
        // A touch claimed by another component no longer moves the value, but it is followed until
        // it ends so that touchId_ gets freed.
        if (!TouchClaims::isClaimedByOther(t->id, this)) setValue(valueAt(t->getLocation(*this).x - grabOffset_));
        if (t->phase == TouchPhase::Ended) touchId_ = -1;
    }
}

void Slider::draw() {
    const float tw = itemWidth(*track_), th = itemHeight(*track_);
    const float bw = itemWidth(*thumb_), bh = itemHeight(*thumb_);
    // Measured first, because the placing below relies on the actual size.
    saveMeasurements(std::max(tw, padMin_ + bw + padMax_), std::max(th, bh));
    track_->setExplicitWidth(actualWidth());
    track_->validate();
    place(*track_, 0, (actualHeight() - track_->height()) / 2);
    double range = std::max(min_, max_) - min_;
    double ratio = range > 0 ? (value_ - min_) / range : 0;
    place(*thumb_, padMin_ + static_cast<float>(ratio) * travel(), (actualHeight() - bh) / 2);
}

}  // namespace plat::ui
