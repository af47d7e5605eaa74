/*
 * Keeps one process-wide list that maps a touch id to the object that has claimed it. Owners are
 * held by weak reference, and a claim whose owner has gone counts as none.
 */
#include "platform/ui/TouchClaims.h"

#include <algorithm>
#include <vector>

#include "platform/display/DisplayRef.h"

namespace plat::ui::TouchClaims {

namespace {
struct Claim {
    int id;
    DisplayRef<DisplayObject> owner;
};
std::vector<Claim>& claims() {
    static std::vector<Claim> c;
    return c;
}
Claim* find(int id) {
    for (auto& c : claims())
        if (c.id == id) return &c;
    return nullptr;
}
}  // namespace

void claim(int touchId, DisplayObject& owner) {
    // A later claim replaces the owner, so an id has at most one entry.
    if (Claim* c = find(touchId)) c->owner = DisplayRef<DisplayObject>(&owner);
    else claims().push_back({touchId, DisplayRef<DisplayObject>(&owner)});
}

bool isClaimed(int touchId) {
    Claim* c = find(touchId);
    return c && !c->owner.expired();
}

bool isClaimedByOther(int touchId, const DisplayObject* self) {
    Claim* c = find(touchId);
    if (!c || c->owner.expired()) return false;
    return !c->owner.refersTo(self);
}

void release(int touchId, const DisplayObject* owner) {
    // A null owner drops the claim whoever holds it; otherwise only the holder can release it.
    std::erase_if(claims(), [&](const Claim& c) { return c.id == touchId && (!owner || c.owner.refersTo(owner)); });
}

void began(int touchId) { release(touchId, nullptr); }

}  // namespace plat::ui::TouchClaims
