/*
 * Keeps the state of the stage and turns window input and frame ticks into events for display
 * objects. A touch update goes through processTouch, which changes touches_, copies the outcome
 * into a list and hands it to dispatchTouches, which walks from each target up to the root. Frames
 * go through advanceTime, which gathers the listeners first and calls them afterwards. Handlers
 * may change the tree or call back in, so both paths run over lists gathered beforehand, whose
 * references can expire.
 */
#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {
// Depth first, a parent before its children, so enterFrame reaches a container ahead of what it
// holds.
void collectFrameListeners(DisplayObject* o, std::vector<DisplayRef<DisplayObject>>& out) {
    if (o->enterFrame.hasListeners()) out.emplace_back(o);
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(o))
        for (auto& ch : c->children()) collectFrameListeners(ch.get(), out);
}

// A static inside the function is built on first use, so even a stage made during static
// initialisation finds the list ready.
std::vector<Stage*>& liveStages() {
    static std::vector<Stage*> stages;
    return stages;
}
}  // namespace

Stage::Stage(float width, float height, uint32_t color)
    : stageWidth_(std::max(0.0f, width)), stageHeight_(std::max(0.0f, height)), color_(color) {
    markAsStage();
    liveStages().push_back(this);
}

Stage::~Stage() { std::erase(liveStages(), this); }

void Stage::requireRedrawEverywhere(std::string_view why) {
    for (Stage* s : liveStages()) s->requireRedraw(why);
}

void Stage::setColor(uint32_t c) {
    if (c == color_) return;
    color_ = c;
    requireRedraw();
}

// Negative sizes become 0, and so does NaN, because std::max keeps its first argument when the
// comparison fails. The resized signal goes out even if the size is the same as before.
void Stage::setStageSize(float w, float h) {
    stageWidth_ = std::max(0.0f, w);
    stageHeight_ = std::max(0.0f, h);
    requireRedraw();
    DispatchScope scope;
    resized.dispatch(stageWidth_, stageHeight_);
}

void Stage::advanceTime(int64_t dtMs) {
    // A nested call would also clear frameListeners_ while the loop below is still walking it.
    if (advancing_) return;  // a handler that advances time again gets nothing
    // Reset even when a handler throws (the loop catches and goes on).
    struct Guard {
        Stage& s;
        ~Guard() {
            s.frameListeners_.clear();
            s.advancing_ = false;
        }
    } guard{*this};
    advancing_ = true;
    frameListeners_.clear();
    collectFrameListeners(this, frameListeners_);
    // Kept after the list is cleared, because the frame source in attachTo asks between frames
    // whether another one is wanted.
    hadFrameListeners_ = !frameListeners_.empty();
    if (Runtime::frameLogOn() && hadFrameListeners_) {
        frameListenerNames_ = "enterFrame: " + frameListeners_.front().get()->describe();
        if (frameListeners_.size() > 1) frameListenerNames_ += " and " + std::to_string(frameListeners_.size() - 1) + " more";
    }
    DispatchScope scope;
    for (auto& ref : frameListeners_) {
        DisplayObject* o = ref.get();
        // Objects taken off the stage by an earlier handler get no more frames.
        if (o && o->stage() == this) o->enterFrame.dispatch(dtMs);
    }
}

Connection Stage::attachTo(Runtime& runtime) {
    frameHook_ = runtime.onPhase(Phase::Frame, [this](int64_t dt) { advanceTime(dt); });
    // Listeners found by the last frame keep frames coming; one added since
    // came with an event, whose frame finds it.
    frameSource_ = runtime.addFrameSource([this, &runtime](std::optional<int64_t>& until) {
        // Returning without setting until asks for no frame, so a stage without listeners does not
        // keep the loop busy.
        if (!frameHook_.connected() || !hadFrameListeners_) return;
        until = 0;
        if (runtime.frameLogging()) runtime.noteFrameWanted(frameListenerNames_);
    }, "enterFrame listeners");
    return frameHook_;
}

// Children come first, so one that sticks out of the stage can still be hit there. The right and
// bottom edges are outside: at width 800, x = 799.5 hits the stage and x = 800 does not.
DisplayObject* Stage::hitTestContent(Point local, HitMode mode) {
    if (DisplayObject* hit = DisplayObjectContainer::hitTestContent(local, mode)) return hit;
    if (local.x >= 0 && local.y >= 0 && local.x < stageWidth_ && local.y < stageHeight_) return this;
    return nullptr;
}

Touch* Stage::findTouch(int id) {
    for (auto& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

void Stage::processTouch(int id, TouchPhase phase, float x, float y, int64_t timestampMs) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    DispatchScope scope;
    Touch* t = findTouch(id);
    DisplayRef<DisplayObject> hoverLeft;

    if (phase == TouchPhase::Hover) {
        if (t && t->phase != TouchPhase::Hover) phase = TouchPhase::Moved;  // pressed: it is a drag
    }
    switch (phase) {
        case TouchPhase::Hover: {
            DisplayObject* under = hitTest({x, y});
            if (!t) {
                touches_.push_back(Touch{});
                t = &touches_.back();
                t->id = id;
                t->globalX = x;
                t->globalY = y;
            } else if (!t->target.refersTo(under) || t->target.expired()) {
                // The pointer moved on to another object, or the old target is gone. The old
                // reference is saved before it is overwritten so that the object left behind can
                // be told.
                hoverLeft = t->target;
            } else if (t->globalX == x && t->globalY == y) {
                return;
            }
            t->target = DisplayRef<DisplayObject>(under);
            break;
        }
        case TouchPhase::Began: {
            if (t && t->phase != TouchPhase::Hover) return;  // already down
            if (!t) {
                touches_.push_back(Touch{});
                t = &touches_.back();
                t->id = id;
            }
            t->target = DisplayRef<DisplayObject>(hitTest({x, y}));
            // Each tap is compared with the one before it, not with the first: taps at 0, 200 and
            // 450 ms on one spot count 1, 2, 3. An offset of (15, 20) is exactly 25 points and
            // still counts. lastTap_ is shared by all touch ids.
            bool near = std::hypot(x - lastTap_.x, y - lastTap_.y) <= MULTI_TAP_DISTANCE;
            lastTap_.count = (timestampMs - lastTap_.time <= MULTI_TAP_TIME_MS && near) ? lastTap_.count + 1 : 1;
            lastTap_.time = timestampMs;
            lastTap_.x = x;
            lastTap_.y = y;
            t->tapCount = lastTap_.count;
            // Previous equals current at the start, so a new press shows no movement.
            t->previousGlobalX = x;
            t->previousGlobalY = y;
            break;
        }
        case TouchPhase::Moved:
            if (!t || t->phase == TouchPhase::Hover) return;
            if (t->globalX == x && t->globalY == y) return;
            break;
        case TouchPhase::Stationary:
        case TouchPhase::Ended:
            if (!t || t->phase == TouchPhase::Hover) return;
            break;
    }
    // Must run before the new position is stored, or the movement since the last update would be
    // lost.
    if (phase != TouchPhase::Began) {
        t->previousGlobalX = t->globalX;
        t->previousGlobalY = t->globalY;
    }
    t->phase = phase;
    t->globalX = x;
    t->globalY = y;
    t->timestamp = timestampMs;

    // The changed touch first, then the other pressed touches as stationary.
    std::vector<Touch> list;
    // Copied while an ended touch is still in touches_, so handlers get to see its Ended phase.
    // The erase below may move elements, so t must not be used after it.
    list.push_back(*t);
    for (auto& o : touches_) {
        if (o.id == id || o.phase == TouchPhase::Hover) continue;
        Touch s = o;
        s.phase = TouchPhase::Stationary;
        list.push_back(s);
    }
    std::erase_if(touches_, [](const Touch& k) { return k.phase == TouchPhase::Ended; });
    // Began and Moved hold for one update only; the next list must not report them again for a
    // finger that did nothing.
    for (auto& o : touches_)
        if (o.phase == TouchPhase::Began || o.phase == TouchPhase::Moved) o.phase = TouchPhase::Stationary;
    dispatchTouches(list, hoverLeft.get());
}

void Stage::cancelTouches(int64_t timestampMs) {
    DispatchScope scope;
    std::vector<Touch> ended;
    for (auto& t : touches_) {
        if (t.phase == TouchPhase::Hover) continue;
        Touch e = t;
        e.phase = TouchPhase::Ended;
        e.timestamp = timestampMs;
        ended.push_back(e);
    }
    std::vector<DisplayRef<DisplayObject>> hovered;
    for (auto& t : touches_)
        if (t.phase == TouchPhase::Hover) hovered.push_back(t.target);
    // Emptied before any dispatch, so a handler that asks or sends new touches meets a stage with
    // none in progress.
    touches_.clear();
    if (!ended.empty()) dispatchTouches(ended, nullptr);
    for (auto& h : hovered)
        if (h) dispatchTouches({}, h.get());
}

void Stage::clearHover(int64_t) {
    DispatchScope scope;
    DisplayRef<DisplayObject> left;
    for (auto& t : touches_)
        if (t.phase == TouchPhase::Hover) left = t.target;
    std::erase_if(touches_, [](const Touch& k) { return k.phase == TouchPhase::Hover; });
    if (left) dispatchTouches({}, left.get());
}

void Stage::dispatchTouches(const std::vector<Touch>& touches, DisplayObject* hoverLeft) {
    TouchEvent event(touches, nullptr);
    std::vector<DisplayRef<DisplayObject>> targets;
    for (auto& t : touches)
        if (DisplayObject* o = t.target.get()) targets.emplace_back(o);
    if (hoverLeft) targets.emplace_back(hoverLeft);

    // Each object hears about one update once, even when several touches
    // (or the hover that left it) reach it through different children.
    std::vector<const void*> notified;
    for (auto& targetRef : targets) {
        DisplayObject* target = targetRef.get();
        if (!target) continue;
        std::vector<DisplayRef<DisplayObject>> chain;
        // The path to the root is fixed before the first handler runs, so a handler that moves the
        // target to another parent does not change who hears this event.
        for (DisplayObject* o = target; o; o = o->parent()) chain.emplace_back(o);
        event.target_ = target;
        event.stopped_ = false;
        for (auto& link : chain) {
            DisplayObject* o = link.get();
            if (!o) continue;  // released by an earlier handler
            // Skips this object but goes on upwards. With touches on siblings A and B under P, the
            // order is A, P, stage, then B alone. If P stops the event during A's turn, B's turn
            // skips P and still reaches the stage.
            if (std::find(notified.begin(), notified.end(), o) != notified.end()) continue;
            notified.push_back(o);
            event.currentTarget_ = o;
            o->touch.dispatch(event);
            // Ends the walk for this target only; stopped_ is reset for the next one.
            if (event.stopped_) break;
        }
    }
}

// Handlers get the event by reference, so what they prevent can be read from it afterwards.
bool Stage::dispatchKey(KeyboardEvent& event) {
    DispatchScope scope;
    (event.isDown() ? keyDown : keyUp).dispatch(event);
    return event.isDefaultPrevented();
}

}  // namespace plat
