/*
 * Shows content in a box beside an origin object, with an arrow towards it, and keeps it there
 * while the origin moves. show builds the callout, hands it to PopUpManager and lays it out at
 * once; reaching the stage then starts the hooks for touches and frames. On a frame, followOrigin
 * compares the origin's bounds with those used last and asks for a new layout if they differ. draw
 * measures the content, lets placeCallout choose the side and the rectangles, and moves the
 * children to match. Closing leads to disposal, and onDispose is where closed is sent.
 */
#include "platform/ui/Callout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/display/Stage.h"

namespace plat::ui {

using namespace layoututil;

namespace {
// The callout edge whose arrow points at an origin on that side.
std::size_t arrowEdgeFor(CalloutSide side) {
    // arrows_ and gaps_ are indexed by the callout's own edge (0 top, 1 right, 2 bottom, 3 left),
    // which is the opposite of the side the callout stands on, so a side must pass through here
    // before a lookup.
    switch (side) {
        case CalloutSide::Top: return 2;     // standing above: arrow on its bottom edge
        case CalloutSide::Bottom: return 0;  // below: on its top edge
        case CalloutSide::Left: return 1;    // left of it: on its right edge
        case CalloutSide::Right: return 3;   // right of it: on its left edge
    }
    return 0;
}
}  // namespace

Callout::Callout() {
    // There is no stage to listen to during construction, so the hooks wait for this signal.
    stageAdded_ = addedToStage.add([this] { watchStage(); });
}

Callout::~Callout() = default;

// Returned by reference, so assigning to it changes what later calls of show build when they bring
// no factory of their own.
Callout::Factory& Callout::calloutFactory() {
    static Factory f = [] { return std::make_unique<Callout>(); };
    return f;
}

Callout* Callout::show(std::unique_ptr<DisplayObject> content, DisplayObject* origin, std::vector<CalloutSide> sides,
                       bool isModal, Factory factory, PopUpManager::OverlayFactory overlayFactory) {
    // The factory given for this call wins over the shared one. An empty factory, or one that
    // returns null, ends in a plain Callout, so c is set from here on.
    const Factory& make = factory ? factory : calloutFactory();
    std::unique_ptr<Callout> c = make ? make() : nullptr;
    if (!c) c = std::make_unique<Callout>();
    c->setContent(std::move(content));
    c->setOrigin(origin);
    // An empty list keeps the sides the callout already has, which lets a factory choose them.
    if (!sides.empty()) c->setSupportedSides(std::move(sides));
    // Ownership moves to the pop-up manager, and the caller gets a plain pointer that may be null.
    // Validating now means size, side and position are known when show returns.
    Callout* raw = PopUpManager::instance().addPopUp(std::move(c), isModal, false, std::move(overlayFactory));
    if (raw) raw->validate();
    return raw;
}

void Callout::setContent(std::unique_ptr<DisplayObject> content) {
    // The member is cleared before the old child is detached, so it never points at an object that
    // has left the callout. Null content simply leaves it empty.
    if (content_) {
        DisplayObject* old = content_;
        content_ = nullptr;
        ui::releaseLater(detachChild(old));
    }
    if (content) content_ = addChild(std::move(content));
    invalidate(Invalidation::SIZE);
}

void Callout::setOrigin(DisplayObject* origin) {
    // The origin is referenced, not owned. If it goes away the reference reads null, and
    // followOrigin then leaves the callout where it stands.
    origin_ = DisplayRef<DisplayObject>(origin);
    invalidate(Invalidation::LAYOUT);
}

void Callout::setSupportedSides(std::vector<CalloutSide> sides) {
    sides_ = std::move(sides);
    invalidate(Invalidation::LAYOUT);
}

void Callout::setBackgroundSkin(std::unique_ptr<DisplayObject> skin) {
    if (background_) {
        DisplayObject* old = background_;
        background_ = nullptr;
        ui::releaseLater(detachChild(old));
    }
    // Index 0 keeps the background beneath the content and the arrows, whichever was set first.
    if (skin) background_ = addChildAt(std::move(skin), 0);
    invalidate(Invalidation::SKIN);
}

void Callout::setArrow(Edge e, std::unique_ptr<DisplayObject> skin) {
    auto i = static_cast<std::size_t>(e);
    if (arrows_[i]) {
        DisplayObject* old = arrows_[i];
        arrows_[i] = nullptr;
        ui::releaseLater(detachChild(old));
    }
    if (skin) {
        skin->setTouchable(false);
        arrows_[i] = addChild(std::move(skin));
    }
    invalidate(Invalidation::SKIN);
}

void Callout::setGap(Edge e, float g) {
    gaps_[static_cast<std::size_t>(e)] = g;
    invalidate(Invalidation::LAYOUT);
}

void Callout::setArrowGaps(float g) {
    gaps_.fill(g);
    invalidate(Invalidation::LAYOUT);
}

// Depends on the side picked by the last draw, so after a change of origin or sides the answer is
// current only once the callout has been validated.
DisplayObject* Callout::currentArrow() const { return arrows_[arrowEdgeFor(side_)]; }

void Callout::setPadding(const Padding& p) {
    padding_ = p;
    invalidate(Invalidation::SIZE);
}
void Callout::setOriginGap(float g) {
    originGap_ = g;
    invalidate(Invalidation::LAYOUT);
}
void Callout::setHorizontalAlign(HorizontalAlign a) {
    hAlign_ = a;
    invalidate(Invalidation::LAYOUT);
}
void Callout::setVerticalAlign(VerticalAlign a) {
    vAlign_ = a;
    invalidate(Invalidation::LAYOUT);
}

bool Callout::isOpen() const {
    return Runtime::hasCurrent() && PopUpManager::instance().isPopUp(this) && !closing_;
}

void Callout::close() {
    // closing_ makes a second call do nothing, for instance when a closed listener calls close
    // again. Both hooks are cut first, so no touch or frame reaches a callout that is being taken
    // down. The way out then depends on who holds it: the pop-up manager removes and disposes of
    // it, another parent gives it up for a later release, and one without a parent is disposed of
    // directly.
    if (closing_) return;
    closing_ = true;
    stageTouch_.disconnect();
    frameHook_.disconnect();
    // Disposing tells closed (see onDispose).
    if (Runtime::hasCurrent() && PopUpManager::instance().isPopUp(this)) PopUpManager::instance().removePopUp(this, true);
    else if (parent()) ui::releaseLater(detach());
    else dispose();
}

// Also runs when the callout is disposed of without close, so the flag and the hooks are dealt
// with again here and listeners of closed hear of it either way.
void Callout::onDispose() {
    closing_ = true;
    stageTouch_.disconnect();
    frameHook_.disconnect();
    closed.dispatch();
}

void Callout::initialize() {}

void Callout::watchStage() {
    Stage* s = stage();
    if (!s) return;
    stageTouch_ = s->touch.add([this](TouchEvent& e) { onStageTouch(e); });
    // Without a runtime the callout still reacts to touches but does not follow its origin.
    if (Runtime::hasCurrent())
        frameHook_ = Runtime::current().onPhase(Phase::Frame, [this](int64_t) { followOrigin(); });
}

void Callout::onStageTouch(TouchEvent& e) {
    if (!closeBegan_ && !closeEnded_) return;
    for (const Touch& t : e.touches()) {
        DisplayObject* target = t.target.get();
        // A touch on a descendant counts as inside, and one without a target as outside.
        bool inside = target && contains(target);
        if (inside) continue;
        if ((closeBegan_ && t.phase == TouchPhase::Began) || (closeEnded_ && t.phase == TouchPhase::Ended)) {
            close();
            // Leaves at once, because close may have disposed of the callout and the remaining
            // touches no longer matter.
            return;
        }
    }
}

void Callout::followOrigin() {
    DisplayObject* o = origin_.get();
    if (!o) return;
    // An origin without stage bounds leaves the callout in place. lastOrigin_ is written by draw,
    // so an origin at rest causes no new layout.
    auto b = o->stageBounds();
    if (b && *b != lastOrigin_) invalidate(Invalidation::LAYOUT);
}

void Callout::draw() {
    // The body: content inside the padding, no wider than the maximum.
    float maxContentW = maxWidth() - padding_.left - padding_.right;
    // A component is given the limit and lays itself out within it before being measured; other
    // content is measured first and narrowed below if too wide. With a maximum width of 300 and
    // padding 10 on both sides the limit is 280, and an infinite maximum sets none.
    if (auto* c = dynamic_cast<Component*>(content_)) {
        if (std::isfinite(maxContentW)) c->setMaxWidth(maxContentW);
        c->validate();
    }
    float cw = content_ ? content_->width() : 0;
    float ch = content_ ? content_->height() : 0;
    if (std::isfinite(maxContentW) && cw > maxContentW && content_ && !dynamic_cast<Component*>(content_)) {
        setItemWidth(*content_, maxContentW);
        cw = content_->width();
        // The height is read again because narrowing the content may have changed it.
        ch = content_->height();
    }
    const float bodyW = std::min(padding_.left + cw + padding_.right, maxWidth());
    const float bodyH = std::min(padding_.top + ch + padding_.bottom, maxHeight());

    CalloutPlacementInput in;
    if (DisplayObject* o = origin_.get()) {
        if (auto b = o->stageBounds()) in.origin = *b;
    }
    lastOrigin_ = in.origin;
    // Off the stage there are no edges to stay within, so the bounds are left open.
    if (Stage* s = stage()) in.bounds = {0, 0, s->stageWidth(), s->stageHeight()};
    else in.bounds = {0, 0, Infinity, Infinity};
    in.bodyWidth = bodyW;
    in.bodyHeight = bodyH;
    for (CalloutSide side : {CalloutSide::Top, CalloutSide::Right, CalloutSide::Bottom, CalloutSide::Left}) {
        std::size_t edge = arrowEdgeFor(side);
        auto si = static_cast<std::size_t>(side);
        DisplayObject* a = arrows_[edge];
        bool vertical = side == CalloutSide::Top || side == CalloutSide::Bottom;
        float aw = a ? a->width() : 0, ah = a ? a->height() : 0;
        // Sizes are handed over relative to the edge: arrowWidth runs along it and arrowHeight
        // away from it. A 12x20 arrow for a callout standing left or right is therefore passed as
        // width 20 and height 12.
        in.arrowWidth[si] = vertical ? aw : ah;
        in.arrowHeight[si] = vertical ? ah : aw;
        in.arrowGap[si] = gaps_[edge];
    }
    in.originGap = originGap_;
    in.sides = sides_;
    // The alignment along the origin's edge depends on the side chosen; give
    // both and let the placement pick the one of its axis.
    auto hal = hAlign_ == HorizontalAlign::Left ? CalloutAlign::Start
               : hAlign_ == HorizontalAlign::Right ? CalloutAlign::End
                                                    : CalloutAlign::Center;
    auto val = vAlign_ == VerticalAlign::Top ? CalloutAlign::Start
               : vAlign_ == VerticalAlign::Bottom ? CalloutAlign::End
                                                   : CalloutAlign::Center;
    // The side is known only after a placement, so the first one uses the horizontal alignment. If
    // it lands left or right, where the shared edge is vertical, it is done again with the
    // vertical alignment.
    in.align = hal;
    CalloutPlacement pl = placeCallout(in);
    if (pl.side == CalloutSide::Left || pl.side == CalloutSide::Right) {
        in.align = val;
        pl = placeCallout(in);
    }
    side_ = pl.side;

    Rect whole = pl.arrow.isEmpty() ? pl.body : pl.body.united(pl.arrow);
    // Local frame: the top-left of body and arrow together.
    Point local{whole.x, whole.y};
    // The placement works in stage coordinates, as the origin's bounds do, while setPosition
    // expects the parent's.
    if (auto* p = parent()) local = p->globalToLocal(local);
    setPosition(local.x, local.y);
    saveMeasurements(whole.width, whole.height);

    // Children are placed relative to the joint rectangle. With the body at (100, 60) sized 200x80
    // and a 20x10 arrow at (190, 50), whole starts at (100, 50) and is 200x90, so the body goes to
    // (0, 10) and the arrow to (90, 0).
    const float bx = pl.body.x - whole.x, by = pl.body.y - whole.y;
    if (background_) {
        background_->setPosition(0, 0);
        setItemWidth(*background_, bodyW);
        setItemHeight(*background_, bodyH);
        place(*background_, bx, by);
    }
    if (content_) place(*content_, bx + padding_.left, by + padding_.top);
    DisplayObject* arrow = arrows_[arrowEdgeFor(side_)];
    // Arrows for the other edges remain children and are hidden, since the next draw may choose
    // another side.
    for (DisplayObject* a : arrows_)
        if (a) a->setVisible(a == arrow);
    if (arrow && !pl.arrow.isEmpty()) place(*arrow, pl.arrow.x - whole.x, pl.arrow.y - whole.y);
    // The arrow lies over the body's rim when its gap is negative.
    if (arrow) setChildIndex(arrow, numChildren() - 1);
}

}  // namespace plat::ui
