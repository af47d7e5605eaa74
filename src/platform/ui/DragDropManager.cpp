/*
 * Runs one drag at a time, from startDrag to release or cancel. startDrag records the source, the
 * finger's touch id and the data, then listens to the stage's touches: a move of that finger
 * shifts the avatar and looks up the drop target again, its end leads to finish. The raw source_
 * and target_ pointers are called only while the DisplayRef kept beside them still yields an
 * object. finish and cancelDrag both detach the avatar before reset clears the shared state.
 */
#include "platform/ui/DragDropManager.h"

#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/display/Stage.h"
#include "platform/ui/Component.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/TouchClaims.h"

namespace plat::ui {

DragDropManager::DragDropManager(Runtime&) {}
DragDropManager::~DragDropManager() = default;

DragDropManager& DragDropManager::instance() { return Runtime::current().service<DragDropManager>(); }

bool DragDropManager::startDrag(DisplayObject& source, const Touch& touch, DragData data,
                                std::unique_ptr<DisplayObject> avatar, Point avatarOffset) {
    auto* src = dynamic_cast<DragSource*>(&source);
    Stage* stage = source.stage();
    if (active_ || !src || !stage) {
        if (active_) Logger::warning("DragDropManager: a drag is running already");
        releaseLater(std::move(avatar));
        return false;
    }
    // The veto is asked before any member is written, so a refused start leaves nothing to undo.
    if (!src->allowDragStart(data)) {
        if (avatar) src->dragReleased(std::move(avatar), false);
        return false;
    }
    active_ = true;
    touchId_ = touch.id;
    data_ = std::move(data);
    sourceObject_ = DisplayRef<DisplayObject>(&source);
    source_ = src;
    offset_ = avatarOffset;
    stage_ = DisplayRef<Stage>(stage);
    if (avatar) {
        avatar->setTouchable(false);
        DisplayObjectContainer* layer = stage;
        // The pop-up layer serves only when the pop-ups live on the source's stage; otherwise the
        // avatar goes on the stage itself.
        if (PopUpManager::instance().root() == stage) layer = PopUpManager::instance().topLayer();
        avatar_ = DisplayRef<DisplayObject>(layer->addChild(std::move(avatar)));
    }
    // Claims the finger so that code checking TouchClaims ignores its release.
    TouchClaims::claim(touch.id, source);
    stageTouch_ = stage->touch.add([this](TouchEvent& e) { onTouch(e); });
    Point p{touch.globalX, touch.globalY};
    moveAvatar(p);
    // Looks for a target at once, so one already under the finger gets dragEnter before startDrag
    // returns.
    updateTarget(p);
    return true;
}

void DragDropManager::moveAvatar(Point p) {
    DisplayObject* a = avatar_.get();
    if (!a) return;
    Point local = a->parent() ? a->parent()->globalToLocal(p) : p;
    // Shifts by the gap between the wanted point and the bounds, as x need not be the left edge.
    // With x 50, bounds left 40, finger 100 and offset -5, x becomes 50 + (95 - 40) = 105 and the
    // left edge 95.
    Rect b = a->bounds();
    a->setPosition(a->x() + (local.x + offset_.x - b.x), a->y() + (local.y + offset_.y - b.y));
}

void DragDropManager::updateTarget(Point p) {
    Stage* s = stage_.get();
    DisplayObject* found = nullptr;
    DropTarget* foundTarget = nullptr;
    // Climbs from the hit object through its parents, so the innermost drop target wins.
    for (DisplayObject* o = s ? s->hitTest(p) : nullptr; o; o = o->parent()) {
        if (auto* t = dynamic_cast<DropTarget*>(o)) {
            found = o;
            foundTarget = t;
            break;
        }
    }
    DisplayObject* current = targetObject_.get();
    if (found == current && found) {
        DragDropEvent e{data_, p};
        // Hands dragMove the answer given in dragEnter; a change made here is not stored.
        e.accepted = targetAccepted_;
        target_->dragMove(e);
        return;
    }
    if (current && target_) {
        DragDropEvent e{data_, p};
        target_->dragExit(e);
    }
    // Set before dragEnter runs, so the check after it can tell whether this target is still
    // current.
    targetObject_ = DisplayRef<DisplayObject>(found);
    target_ = foundTarget;
    targetAccepted_ = false;
    if (found) {
        DragDropEvent e{data_, p};
        foundTarget->dragEnter(e);
        // The target may be gone after its own handler.
        targetAccepted_ = e.accepted && targetObject_.get() == found;
    }
}

void DragDropManager::onTouch(TouchEvent& e) {
    if (!active_) return;
    for (const Touch& t : e.touches()) {
        if (t.id != touchId_) continue;
        Point p{t.globalX, t.globalY};
        if (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary) {
            moveAvatar(p);
            updateTarget(p);
        } else if (t.phase == TouchPhase::Ended) {
            finish(p);
        }
        return;
    }
}

void DragDropManager::finish(Point p) {
    // The release point decides the target, even if the last move was elsewhere.
    updateTarget(p);
    // Copies first: the callbacks may start a new drag or release anything.
    DragData data = std::move(data_);
    DisplayRef<DisplayObject> sourceRef = sourceObject_;
    DragSource* source = source_;
    DisplayRef<DisplayObject> targetRef = targetObject_;
    DropTarget* target = targetAccepted_ ? target_ : nullptr;
    std::unique_ptr<DisplayObject> avatar;
    if (DisplayObject* a = avatar_.get())
        if (a->parent()) avatar = a->parent()->detachChild(a);
    // Clears active_ before the callbacks, so that a startDrag from one of them is not refused.
    reset();

    if (sourceRef.get()) source->dragReleased(std::move(avatar), target != nullptr);
    else releaseLater(std::move(avatar));
    bool dropped = false;
    // Checked again because dragReleased may have removed the target.
    if (target && targetRef.get()) {
        DragDropEvent e{data, p};
        e.accepted = true;
        dropped = target->dragDrop(e);
    }
    if (sourceRef.get()) source->dragCompleted(dropped, data);
}

void DragDropManager::cancelDrag() {
    if (!active_) return;
    if (targetObject_.get() && target_) {
        DragDropEvent e{data_, {}};
        target_->dragExit(e);
    }
    std::unique_ptr<DisplayObject> avatar;
    if (DisplayObject* a = avatar_.get())
        if (a->parent()) avatar = a->parent()->detachChild(a);
    reset();
    releaseLater(std::move(avatar));
}

// offset_ keeps its value, since startDrag sets it anew.
void DragDropManager::reset() {
    active_ = false;
    stageTouch_.disconnect();
    touchId_ = -1;
    sourceObject_.reset();
    source_ = nullptr;
    targetObject_.reset();
    target_ = nullptr;
    targetAccepted_ = false;
    avatar_.reset();
    stage_.reset();
    data_ = DragData{};
}

}  // namespace plat::ui
