#pragma once
// Touches (the mouse on a desktop). A touch is dispatched to the topmost
// touchable object under it and bubbles up through its ancestors.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/display/DisplayRef.h"
#include "platform/display/Geometry.h"

namespace plat {

class DisplayObject;

enum class TouchPhase { Hover, Began, Moved, Stationary, Ended };

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Hover;
    float globalX = 0, globalY = 0;
    float previousGlobalX = 0, previousGlobalY = 0;
    int tapCount = 0;
    int64_t timestamp = 0;
    DisplayRef<DisplayObject> target;

    // Location in the space of `space` (stage coordinates when it is not on a
    // tree with the stage's root).
    Point getLocation(const DisplayObject& space) const;
    Point getPreviousLocation(const DisplayObject& space) const;
    Point getMovement(const DisplayObject& space) const;
    // The touch's target is `object` or one of its descendants.
    bool isTouching(const DisplayObject* object) const;
};

class TouchEvent {
public:
    TouchEvent(std::vector<Touch> touches, DisplayObject* target) : touches_(std::move(touches)), target_(target) {}

    const std::vector<Touch>& touches() const { return touches_; }
    DisplayObject* target() const { return target_; }
    DisplayObject* currentTarget() const { return currentTarget_; }

    // The first touch over `object` (target is it or a descendant), with the
    // phase when given.
    const Touch* getTouch(const DisplayObject* object, std::optional<TouchPhase> phase = {}, int id = -1) const;
    std::vector<const Touch*> getTouches(const DisplayObject* object, std::optional<TouchPhase> phase = {}) const;
    bool interactsWith(const DisplayObject* object) const { return getTouch(object) != nullptr; }

    void stopPropagation() { stopped_ = true; }
    bool propagationStopped() const { return stopped_; }

    bool shiftKey = false;
    bool ctrlKey = false;

private:
    friend class Stage;
    std::vector<Touch> touches_;
    DisplayObject* target_ = nullptr;
    DisplayObject* currentTarget_ = nullptr;
    bool stopped_ = false;
};

}  // namespace plat
