/*
 * Moves a clipped view port over content that may be larger than the view. draw has the subclass
 * lay the content out, then derives the scroll ranges and clamps the position to them. Code, drags
 * and animations all change the position through the two position setters, which clamp it and call
 * applyScroll. handleTouch follows one finger, turns its movement into a drag and ends in
 * throwScroll, which animates through scrollToPosition. Positions start at 0 and grow to the right
 * and down.
 */
#include "platform/ui/Scroller.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Juggler.h"
#include "platform/core/Runtime.h"
#include "platform/ui/TouchClaims.h"

namespace plat::ui {

using namespace layoututil;

Scroller::Scroller() {
    viewPort_ = addChild(std::make_unique<Sprite>());
    touchConnection_ = touch.add([this](TouchEvent& e) { handleTouch(e); });
}

Scroller::~Scroller() = default;

void Scroller::setHorizontalScrollPosition(float v) {
    // NaN would pass through the clamp and spoil the position, so non-finite values become 0;
    // infinity thus leads to the start, not the end.
    v = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, maxH_);
    if (v == hPos_) return;
    hPos_ = v;
    applyScroll();
}

void Scroller::setVerticalScrollPosition(float v) {
    v = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, maxV_);
    if (v == vPos_) return;
    vPos_ = v;
    applyScroll();
}

void Scroller::setHorizontalScrollPolicy(ScrollPolicy p) {
    hPolicy_ = p;
    invalidate(Invalidation::SCROLL);
}
void Scroller::setVerticalScrollPolicy(ScrollPolicy p) {
    vPolicy_ = p;
    invalidate(Invalidation::SCROLL);
}
void Scroller::setPadding(const Padding& p) {
    padding_ = p;
    invalidate(Invalidation::SIZE);
}

void Scroller::setBackgroundSkin(std::unique_ptr<DisplayObject> skin) {
    if (background_) {
        DisplayObject* old = background_;
        background_ = nullptr;
        releaseLater(detachChild(old));
    }
    // Index 0 keeps the skin behind the view port and the thumbs.
    if (skin) background_ = addChildAt(std::move(skin), 0);
    invalidate(Invalidation::SKIN);
}

void Scroller::setScrollBarThumbFactory(SkinFactory f) {
    thumbFactory_ = std::move(f);
    // The factory is called once for each thumb. With an empty factory, or one that returns null,
    // the pointer stays null and updateScrollBars skips that bar.
    for (DisplayObject** t : {&vThumb_, &hThumb_}) {
        if (*t) releaseLater(detachChild(*t));
        *t = nullptr;
        if (thumbFactory_) {
            if (auto s = thumbFactory_()) {
                s->setTouchable(false);
                *t = addChild(std::move(s));
            }
        }
    }
    invalidate(Invalidation::SKIN);
}

// On lets a drag begin even when everything fits, though the clamp then holds the position at 0.
bool Scroller::canScrollH() const { return hPolicy_ == ScrollPolicy::On || (hPolicy_ == ScrollPolicy::Auto && maxH_ > 0); }
bool Scroller::canScrollV() const { return vPolicy_ == ScrollPolicy::On || (vPolicy_ == ScrollPolicy::Auto && maxV_ > 0); }

void Scroller::applyScroll() {
    // The clip moves against the view port, so the visible window stands still. With padding 10
    // and position 30 the port lies at -20 and its clip starts at 30, which puts the window at 10.
    viewPort_->setPosition(padding_.left - hPos_, padding_.top - vPos_);
    viewPort_->setClipRect(Rect{hPos_, vPos_, viewW_, viewH_});
    updateScrollBars();
    viewPortScrolled();
    scroll.dispatch();
}

void Scroller::updateScrollBars() {
    if (vThumb_) {
        // A range above 0 also guards the division by maxV_ below.
        bool show = maxV_ > 0 && contentH_ > 0;
        vThumb_->setVisible(show);
        if (show) {
            // The thumb takes the view's share of the content. A view of 200 over content of 800
            // gives 50; at position 300 of 600 it lies 75 below the top of the track.
            float h = std::max(8.0f, viewH_ * viewH_ / contentH_);
            setItemHeight(*vThumb_, h);
            place(*vThumb_, actualWidth() - padding_.right - vThumb_->width(),
                  padding_.top + (viewH_ - h) * (vPos_ / maxV_));
        }
    }
    if (hThumb_) {
        bool show = maxH_ > 0 && contentW_ > 0;
        hThumb_->setVisible(show);
        if (show) {
            float w = std::max(8.0f, viewW_ * viewW_ / contentW_);
            setItemWidth(*hThumb_, w);
            place(*hThumb_, padding_.left + (viewW_ - w) * (hPos_ / maxH_),
                  actualHeight() - padding_.bottom - hThumb_->height());
        }
    }
}

void Scroller::scrollToPosition(float h, float v, double duration) {
    // A pending layout may change the ranges that the target is clamped to, so it runs first.
    validate();
    stopScrolling();
    if (duration <= 0 || !Runtime::hasCurrent()) {
        setHorizontalScrollPosition(h);
        setVerticalScrollPosition(v);
        // A jump reports completion too, so listeners need not tell it from an animation.
        scrollComplete.dispatch();
        return;
    }
    const float fromH = hPos_, fromV = vPos_;
    auto t = Juggler::main().tween(duration, Ease::QuadOut);
    // The target is clamped at every step: lists learn their real height on the way.
    t->target(*this).fromTo(
        "scroll",
        [this, fromH, fromV, h, v](float p) {
            setHorizontalScrollPosition(fromH + (std::clamp(h, 0.0f, maxH_) - fromH) * p);
            setVerticalScrollPosition(fromV + (std::clamp(v, 0.0f, maxV_) - fromV) * p);
        },
        0, 1);
    t->onComplete([this] { scrollComplete.dispatch(); });
    // The callbacks hold this, so the animation is tied to a member that goes with the scroller.
    scrollAnim_ = ScopedAnim(t->handle());
}

void Scroller::stopScrolling() { scrollAnim_.kill(); }

// The nearest page: position 260 in a view of 100 gives page 3.
int Scroller::horizontalPageIndex() const { return viewW_ > 0 ? static_cast<int>(std::lround(hPos_ / viewW_)) : 0; }
int Scroller::verticalPageIndex() const { return viewH_ > 0 ? static_cast<int>(std::lround(vPos_ / viewH_)) : 0; }
int Scroller::horizontalPageCount() const {
    // The small allowance keeps rounding errors from adding a page: content of 300.05 in a view of
    // 100 counts as 3 pages. Empty content still has one.
    return viewW_ > 0 ? std::max(1, static_cast<int>(std::ceil(contentW_ / viewW_ - 0.001f))) : 1;
}
int Scroller::verticalPageCount() const {
    return viewH_ > 0 ? std::max(1, static_cast<int>(std::ceil(contentH_ / viewH_ - 0.001f))) : 1;
}

void Scroller::scrollToPageIndex(int hPage, int vPage, double duration) {
    validate();
    hPage = std::clamp(hPage, 0, horizontalPageCount() - 1);
    vPage = std::clamp(vPage, 0, verticalPageCount() - 1);
    scrollToPosition(hPage * viewW_, vPage * viewH_, duration);
}

// While touchId_ is set, other fingers are ignored; Ended frees it for the next touch.
void Scroller::handleTouch(TouchEvent& e) {
    if (touchId_ < 0) {
        const Touch* t = e.getTouch(this, TouchPhase::Began);
        if (!t) return;
        TouchClaims::began(t->id);
        touchId_ = t->id;
        dragging_ = false;
        start_ = {t->globalX, t->globalY};
        // A touch stops a throw; the touch is then a scroll, not a tap.
        if (scrollAnim_.active()) {
            stopScrolling();
            dragging_ = true;
            TouchClaims::claim(t->id, *this);
        }
        // Read after a running throw has been stopped, so the drag starts from where the content
        // now stands.
        startH_ = hPos_;
        startV_ = vPos_;
        sampleCount_ = 0;
        touchBeganAt(*t);
        return;
    }
    const Touch* t = nullptr;
    for (const Touch& c : e.touches())
        if (c.id == touchId_) t = &c;
    if (!t) return;
    // Distances in this scroller's space.
    auto local = [&](float gx, float gy) { return globalToLocal(Point{gx, gy}); };
    // Both points go through the current transform, so the content keeps pace with the finger in a
    // scaled scroller: at scale 2, 20 global points are 10 here.
    Point p0 = local(start_.x, start_.y), p = local(t->globalX, t->globalY);
    float dx = p.x - p0.x, dy = p.y - p0.y;
    if (t->phase == TouchPhase::Moved) {
        if (!dragging_) {
            // An axis that cannot scroll does not count, so a sideways move over a vertical
            // scroller leaves the touch unclaimed.
            bool h = canScrollH() && std::fabs(dx) >= minDrag_;
            bool v = canScrollV() && std::fabs(dy) >= minDrag_;
            if (h || v) {
                dragging_ = true;
                TouchClaims::claim(t->id, *this);
                // Start from here, so the content does not jump by the threshold.
                start_ = {t->globalX, t->globalY};
                startH_ = hPos_;
                startV_ = vPos_;
                dx = dy = 0;
            }
        }
        if (dragging_) {
            // Measured from the drag's start, not step by step: a finger that overshoots the end
            // by 30 must come back 30 before the content moves again.
            if (canScrollH()) setHorizontalScrollPosition(startH_ - dx);
            if (canScrollV()) setVerticalScrollPosition(startV_ - dy);
            // The clamped position is recorded, so pushing against an end adds no throw speed.
            Sample s{t->timestamp, hPos_, vPos_};
            // When all eight places are taken, the oldest sample drops out and the rest move down,
            // which keeps them in time order.
            if (sampleCount_ == 8) {
                std::move(samples_ + 1, samples_ + 8, samples_);
                sampleCount_ = 7;
            }
            samples_[sampleCount_++] = s;
        }
    } else if (t->phase == TouchPhase::Ended) {
        touchId_ = -1;
        bool dragged = dragging_;
        // dragging_ is still set during this call, so isScrolling is true in the hook after a
        // drag.
        touchEnded(*t, dragged);
        dragging_ = false;
        if (dragged) {
            throwScroll();
            TouchClaims::release(t->id, this);
        }
    }
}

void Scroller::throwScroll() {
    // The finger's speed over its last 100 ms, in points per ms.
    float vx = 0, vy = 0;
    // The loop walks back from the last sample. With samples at 0, 50, 120 and 140 ms it stops at
    // 50; if the position went from 10 to 100 since then, the speed is 1. Fewer than two samples,
    // or no time between them, leave it at 0.
    if (sampleCount_ >= 2) {
        const Sample& last = samples_[sampleCount_ - 1];
        int first = sampleCount_ - 1;
        while (first > 0 && last.t - samples_[first - 1].t <= 100) --first;
        const Sample& f = samples_[first];
        int64_t dt = last.t - f.t;
        if (dt > 0) {
            vx = (last.x - f.x) / static_cast<float>(dt);
            vy = (last.y - f.y) / static_cast<float>(dt);
        }
    }
    if (snapToPages_) {
        // A slow release settles on the nearest page, a flick on the next page edge in its
        // direction. At 130 in a view of 100, a forward flick goes to page 2, a backward flick or
        // a slow release to page 1.
        int hp = horizontalPageIndex(), vp = verticalPageIndex();
        const float FLICK = 0.3f;  // points per ms
        if (viewW_ > 0 && std::fabs(vx) > FLICK) hp = static_cast<int>(vx > 0 ? std::ceil(hPos_ / viewW_) : std::floor(hPos_ / viewW_));
        if (viewH_ > 0 && std::fabs(vy) > FLICK) vp = static_cast<int>(vy > 0 ? std::ceil(vPos_ / viewH_) : std::floor(vPos_ / viewH_));
        scrollToPageIndex(hp, vp, throwSeconds_);
        return;
    }
    if (std::fabs(vx) < 0.05f && std::fabs(vy) < 0.05f) {
        // No animation follows here, so the end of the scroll is reported directly.
        scrollComplete.dispatch();
        return;
    }
    // Coast for about a third of the throw time at the release speed.
    float coast = static_cast<float>(throwSeconds_ * 1000) / 3;
    // A throw time of 0.5 s coasts for about 167 ms, so a speed of 1 aims 167 points ahead;
    // scrollToPosition clamps a target beyond the end.
    scrollToPosition(hPos_ + vx * coast, vPos_ + vy * coast, throwSeconds_);
}

void Scroller::draw() {
    const float padW = padding_.left + padding_.right, padH = padding_.top + padding_.bottom;
    float availW = needsWidth() ? NaN : std::max(0.0f, explicitWidth() - padW);
    float availH = needsHeight() ? NaN : std::max(0.0f, explicitHeight() - padH);
    float cw = 0, ch = 0;
    layoutViewPort(availW, availH, cw, ch);
    // A free axis needs two passes: one to measure the content, one to lay it out in the size that
    // results. Content 500 high with padding 10 above and below and a maximum of 300 gives height
    // 300 and an inner view of 280, hence a range of 220 if the content keeps its height.
    if (std::isnan(availW) || std::isnan(availH)) {
        float w = std::isnan(availW) ? std::min(cw + padW, maxWidth()) : explicitWidth();
        float h = std::isnan(availH) ? std::min(ch + padH, maxHeight()) : explicitHeight();
        saveMeasurements(w, h);
        availW = std::max(0.0f, actualWidth() - padW);
        availH = std::max(0.0f, actualHeight() - padH);
        layoutViewPort(availW, availH, cw, ch);
    } else {
        saveMeasurements(explicitWidth(), explicitHeight());
    }
    viewW_ = availW;
    viewH_ = availH;
    contentW_ = cw;
    contentH_ = ch;
    maxH_ = std::max(0.0f, cw - availW);
    maxV_ = std::max(0.0f, ch - availH);
    // Must come before the clamps below, so that an axis switched off returns to 0.
    if (hPolicy_ == ScrollPolicy::Off) maxH_ = 0;
    if (vPolicy_ == ScrollPolicy::Off) maxV_ = 0;
    hPos_ = std::clamp(hPos_, 0.0f, maxH_);
    vPos_ = std::clamp(vPos_, 0.0f, maxV_);
    if (background_) {
        background_->setPosition(0, 0);
        setItemWidth(*background_, actualWidth());
        setItemHeight(*background_, actualHeight());
    }
    // Set directly, not through applyScroll, so a redraw neither dispatches scroll nor calls
    // viewPortScrolled.
    viewPort_->setPosition(padding_.left - hPos_, padding_.top - vPos_);
    viewPort_->setClipRect(Rect{hPos_, vPos_, viewW_, viewH_});
    updateScrollBars();
}

}  // namespace plat::ui
