/*
 * Follows one finger at a time: the id of a touch that began on the view is held until that touch
 * ends, and a hit test on the stage then decides whether it was a tap.
 */
#include "panels/TapGesture.h"

#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"

namespace okey {

TapGesture::TapGesture(plat::DisplayObjectContainer& view, std::function<void()> tapped,
                       std::function<void(bool)> pressed) {
    touch_ = view.touch.add([this, &view, tapped = std::move(tapped), pressed = std::move(pressed)](plat::TouchEvent& e) {
        if (touchId_ < 0) {
            if (const plat::Touch* t = e.getTouch(&view, plat::TouchPhase::Began)) {
                touchId_ = t->id;
                if (pressed) pressed(true);
            }
            return;
        }
        for (const plat::Touch& t : e.touches()) {
            if (t.id != touchId_ || t.phase != plat::TouchPhase::Ended) continue;
            // Freed before the callbacks run, so they find the gesture ready for a new touch.
            touchId_ = -1;
            if (pressed) pressed(false);
            plat::Stage* s = view.stage();
            plat::DisplayObject* hit = s ? s->hitTest(plat::Point{t.globalX, t.globalY}) : nullptr;
            if (hit && view.contains(hit)) tapped();
            return;
        }
    });
}

}  // namespace okey
