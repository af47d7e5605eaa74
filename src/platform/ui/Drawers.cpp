/*
 * Stacks content, overlay and drawer, and derives the drawer's place and the overlay's strength
 * from one progress value between 0 and 1. moveTo switches open_ at once, while progress_ follows
 * by tween or in one jump. applyProgress is where progress becomes position, alpha and visibility.
 * draw sizes the children and sets the end state itself when no movement runs.
 */
#include "platform/ui/Drawers.h"

#include <algorithm>

#include "platform/anim/Juggler.h"
#include "platform/core/Runtime.h"
#include "platform/display/TouchEvent.h"
#include "platform/ui/Layout.h"
#include "platform/ui/TouchClaims.h"

namespace plat::ui {

using namespace layoututil;

Drawers::Drawers() {
    overlay_ = addChild(std::make_unique<Quad>(10, 10, 0x000000));
    overlay_->setVisible(false);
    overlayTouch_ = overlay_->touch.add([this](TouchEvent& e) {
        const Touch* t = e.getTouch(overlay_, TouchPhase::Ended);
        // A release claimed by another object, such as a drag's source, does not close the drawer,
        // nor does a tap while it is already closing.
        if (t && open_ && !TouchClaims::isClaimedByOther(t->id, overlay_)) closeRightDrawer();
    });
}

Drawers::~Drawers() = default;

void Drawers::setContent(std::unique_ptr<DisplayObject> content) {
    if (content_) ui::releaseLater(detachChild(content_));
    // Index 0 keeps the content beneath the overlay.
    content_ = content ? addChildAt(std::move(content), 0) : nullptr;
    invalidate(Invalidation::LAYOUT);
}

void Drawers::setRightDrawer(std::unique_ptr<DisplayObject> drawer) {
    if (right_) ui::releaseLater(detachChild(right_));
    right_ = drawer ? addChild(std::move(drawer)) : nullptr;
    invalidate(Invalidation::LAYOUT);
}

void Drawers::setOverlay(uint32_t color, float alpha) {
    overlay_->setColor(color);
    overlayAlpha_ = alpha;
    applyProgress(progress_);
}

void Drawers::toggleRightDrawer(double duration) { moveTo(!open_, duration); }
void Drawers::openRightDrawer(double duration) {
    if (!open_) moveTo(true, duration);
}
void Drawers::closeRightDrawer(double duration) {
    if (open_) moveTo(false, duration);
}

// With a container 800 wide, a drawer of 300 and p = 0.5, the drawer stands at 800 - 150 = 650,
// half out, and an overlay alpha of 0.4 shows as 0.2.
void Drawers::applyProgress(float p) {
    progress_ = p;
    overlay_->setVisible(p > 0);
    overlay_->setAlpha(overlayAlpha_ * p);
    if (right_) {
        const float w = right_->width();
        place(*right_, actualWidth() - w * p, 0);
        right_->setVisible(p > 0);
    }
}

void Drawers::moveTo(bool open, double duration) {
    // A negative duration, the default argument, selects the configured one.
    if (duration < 0) duration = duration_;
    open_ = open;
    anim_.kill();
    validate();
    const float target = open ? 1.0f : 0.0f;
    // The callback may run after this object is gone, so it holds a DisplayRef and checks it
    // first.
    DisplayRef<Drawers> self(this);
    auto done = [self, open] {
        Drawers* d = self.get();
        if (!d) return;
        if (open) d->openComplete.dispatch();
        else d->closeComplete.dispatch();
    };
    if (duration <= 0 || !Runtime::hasCurrent()) {
        applyProgress(target);
        // With a runtime the completion signal is deferred instead of firing inside this call;
        // without one it fires right here.
        if (Runtime::hasCurrent()) Runtime::current().defer(done);
        else done();
        return;
    }
    auto t = Juggler::main().tween(duration, Ease::QuadOut);
    t->target(*this).animate("drawer", [this] { return progress_; }, [this](float v) { applyProgress(v); }, target);
    t->onComplete(done);
    anim_ = ScopedAnim(t->handle());
}

void Drawers::draw() {
    float w = actualWidth(), h = actualHeight();
    if (needsWidth() || needsHeight()) {
        if (content_) {
            itemWidth(*content_);
            if (needsWidth()) w = content_->width();
            if (needsHeight()) h = content_->height();
        }
    }
    saveMeasurements(w, h);
    if (content_) {
        content_->setPosition(0, 0);
        // Only a Component is stretched to the container; other content keeps its size.
        if (auto* c = dynamic_cast<Component*>(content_)) c->setSize(actualWidth(), actualHeight());
    }
    overlay_->setSize(actualWidth(), actualHeight());
    overlay_->setPosition(0, 0);
    if (right_) {
        if (auto* c = dynamic_cast<Component*>(right_)) {
            // The drawer gets the height but keeps its own width, validated now because
            // applyProgress reads it.
            c->setExplicitHeight(actualHeight());
            c->validate();
        }
        setChildIndex(right_, numChildren() - 1);
    }
    // During a movement the tween owns progress_, so a redraw must not jump to the end.
    if (!anim_.active()) applyProgress(open_ ? 1.0f : 0.0f);
}

}  // namespace plat::ui
