/*
 * Drives a component from its first use through repeated redraws to its disposal. A change sets
 * bits in dirty_ and, once the component is initialised and on the stage, puts it in the current
 * validation queue; validate() then runs draw() and clears the bits. Changes raised by draw()
 * itself gather in pending_ and become the dirty bits of the next round. Size changes pass through
 * resizeTo(), which stays silent when the size is the same.
 */
#include "platform/ui/Component.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ValidationQueue.h"

namespace plat::ui {

namespace {
float clampSize(float v, float lo, float hi) {
    // NaN counts as the minimum. The lower limit is applied last, so it wins when the minimum
    // exceeds the maximum.
    if (std::isnan(v)) return lo;
    return std::max(lo, std::min(v, hi));
}
}  // namespace

Component::Component() {
    stageConnection_ = addedToStage.add([this] {
        if (!initialized_) initializeNow();
        // Whatever changed while off the stage is drawn now.
        if (dirty_ != 0) enqueue();
    });
}

Component::~Component() = default;

void Component::initializeNow() {
    if (initialized_ || initializing_) return;
    initializing_ = true;
    initialize();
    initializing_ = false;
    initialized_ = true;
    // Set after initialize(), so the first draw() sees every flag whatever the setters marked
    // meanwhile. Nothing is queued here: the stage handler enqueues afterwards, and validate()
    // goes straight on to draw.
    dirty_ = Invalidation::ALL;
    initialized.dispatch();
}

void Component::invalidate(uint32_t flags) {
    if (flags == 0) return;
    // A flag put into dirty_ now would be lost, because validate() overwrites dirty_ after draw().
    if (validating_) {
        pending_ |= flags;
        return;
    }
    dirty_ |= flags;
    if (initialized_) enqueue();
}

void Component::enqueue() {
    if (queued_ || validating_) return;
    if (!isOnStage()) return;  // queued again when it reaches the stage
    // Without a current queue queued_ stays false and the dirty bits remain, so a later
    // invalidate() can try again.
    if (ValidationQueue* q = ValidationQueue::current()) {
        queued_ = true;
        q->add(*this);
    }
}

void Component::validate() {
    if (!initialized_) {
        if (initializing_) return;
        initializeNow();
    }
    if (validating_ || dirty_ == 0) return;
    validating_ = true;
    pending_ = 0;
    draw();
    validating_ = false;
    dirty_ = pending_;
    pending_ = 0;
    // Runs after validating_ is cleared, so a creationComplete handler that invalidates marks
    // dirty_ directly and can enqueue.
    if (!created_) {
        created_ = true;
        creationComplete.dispatch();
    }
    if (dirty_ != 0) enqueue();
}

int Component::depth() const {
    int d = 0;
    for (auto* p = parent(); p; p = p->parent()) ++d;
    return d;
}

void Component::dispose() {
    if (disposed_) return;
    // Set before the hook, so a dispose() call made from inside onDispose() returns at once.
    disposed_ = true;
    onDispose();
    // The hooks below may remove or release siblings, so the walk uses a list of references
    // instead of the live child list and skips those that have become null.
    std::vector<DisplayRef<DisplayObject>> kids;
    kids.reserve(children().size());
    for (auto& c : children()) kids.emplace_back(c.get());
    for (auto& k : kids)
        if (DisplayObject* o = k.get()) disposeTree(*o);
}

void Component::resizeTo(float w, float h) {
    if (w == actualWidth_ && h == actualHeight_) return;
    actualWidth_ = w;
    actualHeight_ = h;
    resized.dispatch();
}

void Component::setExplicitWidth(float w) {
    // NaN never equals itself, so the comparison below would not notice that the size is already
    // cleared.
    if (std::isnan(w) && std::isnan(explicitWidth_)) return;
    if (w == explicitWidth_) return;
    explicitWidth_ = w;
    // The actual size follows at once, so the owner can read it before the next draw(). An
    // explicit 500 with a maximum of 300 gives an actual 300. Clearing with NaN keeps the old size
    // until draw() measures again.
    if (!std::isnan(w)) resizeTo(clampSize(w, minWidth_, maxWidth_), actualHeight_);
    invalidate(Invalidation::SIZE);
}

void Component::setExplicitHeight(float h) {
    if (std::isnan(h) && std::isnan(explicitHeight_)) return;
    if (h == explicitHeight_) return;
    explicitHeight_ = h;
    if (!std::isnan(h)) resizeTo(actualWidth_, clampSize(h, minHeight_, maxHeight_));
    invalidate(Invalidation::SIZE);
}

void Component::setSize(float w, float h) {
    setExplicitWidth(w);
    setExplicitHeight(h);
}

void Component::setMinWidth(float v) {
    minWidth_ = std::isnan(v) ? 0 : v;
    invalidate(Invalidation::SIZE);
}
void Component::setMinHeight(float v) {
    minHeight_ = std::isnan(v) ? 0 : v;
    invalidate(Invalidation::SIZE);
}
void Component::setMaxWidth(float v) {
    maxWidth_ = std::isnan(v) ? Infinity : v;
    invalidate(Invalidation::SIZE);
}
void Component::setMaxHeight(float v) {
    maxHeight_ = std::isnan(v) ? Infinity : v;
    invalidate(Invalidation::SIZE);
}

float Component::width() const { return actualWidth_ * std::fabs(scaleX()); }
float Component::height() const { return actualHeight_ * std::fabs(scaleY()); }

void Component::setWidth(float w) {
    float s = std::fabs(scaleX());
    // Explicit sizes are unscaled: a width of 200 at scale 2 is stored as 100, and width() returns
    // 200 again. At scale 0 the value is stored undivided.
    setExplicitWidth(s > 0 && !std::isnan(w) ? w / s : w);
}

void Component::setHeight(float h) {
    float s = std::fabs(scaleY());
    setExplicitHeight(s > 0 && !std::isnan(h) ? h / s : h);
}

Rect Component::boundsUnder(const Matrix& m) const {
    // One positive dimension is enough to use the component's own size; with neither, the bounds
    // come from the container.
    if (actualWidth_ > 0 || actualHeight_ > 0) return m.transformRect({0, 0, actualWidth_, actualHeight_});
    return DisplayObjectContainer::boundsUnder(m);
}

bool Component::saveMeasurements(float w, float h) {
    float nw = !std::isnan(explicitWidth_) ? explicitWidth_ : w;
    float nh = !std::isnan(explicitHeight_) ? explicitHeight_ : h;
    // The limits apply to explicit sizes as well as measured ones: a measured 40 with a minimum of
    // 60 becomes 60.
    nw = clampSize(nw, minWidth_, maxWidth_);
    nh = clampSize(nh, minHeight_, maxHeight_);
    bool changed = nw != actualWidth_ || nh != actualHeight_;
    resizeTo(nw, nh);
    return changed;
}

void Component::setIncludeInLayout(bool v) {
    if (v == includeInLayout_) return;
    includeInLayout_ = v;
    layoutChanged.dispatch();
}

void Component::setLayoutData(std::shared_ptr<LayoutData> data) {
    layoutData_ = std::move(data);
    layoutChanged.dispatch();
}

void disposeTree(DisplayObject& root) {
    if (auto* c = dynamic_cast<Component*>(&root)) {
        c->dispose();
        return;
    }
    if (auto* container = dynamic_cast<DisplayObjectContainer*>(&root)) {
        std::vector<DisplayRef<DisplayObject>> kids;
        kids.reserve(container->children().size());
        for (auto& k : container->children()) kids.emplace_back(k.get());
        for (auto& k : kids)
            if (DisplayObject* o = k.get()) disposeTree(*o);
    }
}

void releaseLater(std::unique_ptr<DisplayObject> object) {
    if (!object) return;
    // Disposal happens immediately; only the release of the object waits.
    disposeTree(*object);
    if (!Runtime::hasCurrent()) {
        DisplayObject::releaseLater(std::move(object));
        return;
    }
    // The shared holder makes the lambda copyable, which it would not be if it captured the
    // unique_ptr itself.
    auto holder = std::make_shared<std::unique_ptr<DisplayObject>>(std::move(object));
    Runtime::current().defer([holder] { DisplayObject::releaseLater(std::move(*holder)); });
}

}  // namespace plat::ui
