/*
 * Answers which touches concern a display object and where they lie in its coordinate space.
 */
#include "platform/display/TouchEvent.h"

#include "platform/display/DisplayObject.h"
#include "platform/display/DisplayObjectContainer.h"

namespace plat {

Point Touch::getLocation(const DisplayObject& space) const { return space.globalToLocal({globalX, globalY}); }

Point Touch::getPreviousLocation(const DisplayObject& space) const {
    return space.globalToLocal({previousGlobalX, previousGlobalY});
}

// Converts both points before subtracting, so the space's offset cancels out while its scale and
// rotation still apply.
Point Touch::getMovement(const DisplayObject& space) const {
    Point a = getLocation(space), b = getPreviousLocation(space);
    return {a.x - b.x, a.y - b.y};
}

// Walks up from the target to find the object among its ancestors; a null object matches a touch
// with any target.
bool Touch::isTouching(const DisplayObject* object) const {
    const DisplayObject* t = target.get();
    if (!object) return t != nullptr;
    for (; t; t = t->parent())
        if (t == object) return true;
    return false;
}

// A negative id matches every touch. The result points into touches_, so it must not outlive the
// event.
const Touch* TouchEvent::getTouch(const DisplayObject* object, std::optional<TouchPhase> phase, int id) const {
    for (auto& t : touches_) {
        if (id >= 0 && t.id != id) continue;
        if (phase && t.phase != *phase) continue;
        if (t.isTouching(object)) return &t;
    }
    return nullptr;
}

std::vector<const Touch*> TouchEvent::getTouches(const DisplayObject* object, std::optional<TouchPhase> phase) const {
    std::vector<const Touch*> out;
    for (auto& t : touches_)
        if ((!phase || t.phase == *phase) && t.isTouching(object)) out.push_back(&t);
    return out;
}

}  // namespace plat
