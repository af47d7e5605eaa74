/*
 * Turns touches on the switch into a selected state and keeps the thumb's position in step with
 * it. handleTouch() follows one touch from start to release and ends in setSelected(), which
 * stores the state, starts the slide or requests a redraw, and dispatches change. draw() puts the
 * thumb at its resting place only when neither a slide nor a touch controls it.
 */
#include "platform/ui/ToggleSwitch.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Juggler.h"
#include "platform/core/Runtime.h"
#include "platform/ui/TouchClaims.h"

namespace plat::ui {

using namespace layoututil;

namespace {
constexpr float DRAG_THRESHOLD = 6;
}

ToggleSwitch::ToggleSwitch() {
    track_ = addChild(std::make_unique<Button>());
    thumb_ = addChild(std::make_unique<Button>());
    touchConnection_ = touch.add([this](TouchEvent& e) { handleTouch(e); });
}

ToggleSwitch::~ToggleSwitch() = default;

void ToggleSwitch::setPaddingLeft(float p) {
    padLeft_ = p;
    invalidate(Invalidation::LAYOUT);
}
void ToggleSwitch::setPaddingRight(float p) {
    padRight_ = p;
    invalidate(Invalidation::LAYOUT);
}

void ToggleSwitch::setEnabled(bool e) {
    enabled_ = e;
    thumb_->setEnabled(e);
    track_->setEnabled(e);
    if (!e) touchId_ = -1;
}

// The thumb's resting x on either side: with a width of 100, margins of 4 and a thumb of 30 it is
// 4 when off and 100 - 4 - 30 = 66 when on.
float ToggleSwitch::thumbX(bool selected) const {
    return selected ? actualWidth() - padRight_ - thumb_->width() : padLeft_;
}

// The state changes at once and change fires without waiting for the slide, so listeners already
// see the new value. Setting the current value does nothing and fires nothing.
void ToggleSwitch::setSelected(bool s, bool animate) {
    if (s == selected_) return;
    selected_ = s;
    anim_.kill();
    if (animate && isCreated() && Runtime::hasCurrent() && toggleSeconds_ > 0) {
        auto t = Juggler::main().tween(toggleSeconds_, Ease::QuadOut);
        Button* th = thumb_;
        t->target(*this).animate("thumbX", [th] { return th->x(); }, [th](float v) { th->setX(v); }, thumbX(s));
        anim_ = ScopedAnim(t->handle());
    } else {
        invalidate(Invalidation::SELECTED);
    }
    change.dispatch();
}

void ToggleSwitch::handleTouch(TouchEvent& e) {
    if (!enabled_) return;
    if (touchId_ < 0) {
        const Touch* t = e.getTouch(this, TouchPhase::Began);
        if (!t) return;
        // Ids are reused, so a claim left from an earlier touch must go before this one is
        // followed.
        TouchClaims::began(t->id);
        touchId_ = t->id;
        touchStartX_ = t->getLocation(*this).x;
        thumbStartX_ = thumb_->x();
        dragged_ = false;
        return;
    }
    const Touch* t = nullptr;
    for (const Touch& c : e.touches())
        if (c.id == touchId_) t = &c;
    if (!t) return;
    float x = t->getLocation(*this).x;
    if (t->phase == TouchPhase::Moved) {
        // Until the finger has moved this far sideways the touch still counts as a tap. Starting a
        // drag stops a running slide, which would otherwise fight over the thumb's x.
        if (!dragged_ && std::fabs(x - touchStartX_) >= DRAG_THRESHOLD) {
            dragged_ = true;
            anim_.kill();
        }
        if (dragged_) thumb_->setX(std::clamp(thumbStartX_ + x - touchStartX_, thumbX(false), thumbX(true)));
    } else if (t->phase == TouchPhase::Ended) {
        // Cleared before anything else, because draw() leaves the thumb alone while a touch is
        // held.
        touchId_ = -1;
        if (TouchClaims::isClaimedByOther(t->id, this)) return;
        if (dragged_) {
            // With resting places 4 and 66 the middle is 35: a thumb let go at 35 or beyond
            // selects on.
            float mid = (thumbX(false) + thumbX(true)) / 2;
            bool next = thumb_->x() >= mid;
            // setSelected() returns early for an unchanged state, so only this redraw brings the
            // thumb back.
            if (next == selected_) invalidate(Invalidation::SELECTED);  // back into place
            setSelected(next, true);
        } else {
            setSelected(!selected_, true);
        }
    }
}

void ToggleSwitch::draw() {
    const float tw = itemWidth(*track_), th = itemHeight(*track_);
    const float bw = itemWidth(*thumb_), bh = itemHeight(*thumb_);
    // The natural width leaves room for two thumbs side by side, so the thumb can travel at least
    // its own width.
    saveMeasurements(std::max(tw, padLeft_ + 2 * bw + padRight_), std::max(th, bh));
    track_->setSize(actualWidth(), std::max(th, 0.0f) > 0 ? th : actualHeight());
    place(*track_, 0, (actualHeight() - track_->height()) / 2);
    if (!anim_.active() && touchId_ < 0) thumb_->setX(thumbX(selected_));
    thumb_->setY((actualHeight() - bh) / 2);
}

}  // namespace plat::ui
