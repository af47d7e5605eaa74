#pragma once
// A touch that a scroller or a drag has taken over no longer taps anything:
// the claimer marks it here and buttons and item renderers check before
// they act on the release. A new touch with the same id clears the mark.

#include "platform/display/DisplayObject.h"

namespace plat::ui::TouchClaims {

void claim(int touchId, DisplayObject& owner);
// Claimed by an object other than `self` (which may be null).
bool isClaimedByOther(int touchId, const DisplayObject* self);
bool isClaimed(int touchId);
void release(int touchId, const DisplayObject* owner);
// Called when a touch begins: an old mark of that id is stale.
void began(int touchId);

}  // namespace plat::ui::TouchClaims
