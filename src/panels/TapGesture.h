#pragma once
// A tap on a view that is not a button: a touch that begins on the view and
// ends over it. A finger lifted elsewhere is no tap.

#include <functional>

#include "platform/core/Signal.h"
#include "platform/display/DisplayObjectContainer.h"

namespace okey {

class TapGesture {
public:
    // pressed(true) when a touch begins on the view, pressed(false) when it
    // ends; tapped after that when it ended over the view. The view must
    // outlive the gesture (a member of the view is).
    TapGesture(plat::DisplayObjectContainer& view, std::function<void()> tapped,
               std::function<void(bool)> pressed = {});

private:
    plat::ScopedConnection touch_;
    int touchId_ = -1;
};

}  // namespace okey
