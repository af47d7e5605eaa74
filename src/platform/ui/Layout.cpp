/*
 * Holds the settings that layouts read and the helpers they size and place items with. A setter
 * that really changes a value fires the changed signal, through which a watching group learns that
 * it must lay out again. Layout data hangs on a component itself, or for plain objects in a side
 * table keyed by address and guarded by a reference that tells when the object is gone.
 */
#include "platform/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/display/DisplayRef.h"

namespace plat::ui {

namespace {
// NaN stands for unset and never equals itself, so a plain comparison would report a change each
// time an unset value is unset again.
bool same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

struct SideEntry {
    DisplayRef<DisplayObject> ref;
    std::shared_ptr<LayoutData> data;
};
std::unordered_map<const DisplayObject*, SideEntry>& sideTable() {
    static std::unordered_map<const DisplayObject*, SideEntry> t;
    return t;
}
}  // namespace

void PercentLayoutData::setPercentWidth(float v) {
    if (same(v, percentWidth_)) return;
    percentWidth_ = v;
    changed.dispatch();
}
void PercentLayoutData::setPercentHeight(float v) {
    if (same(v, percentHeight_)) return;
    percentHeight_ = v;
    changed.dispatch();
}

void AnchorLayoutData::set(float& field, float v) {
    if (same(field, v)) return;
    field = v;
    changed.dispatch();
}
void AnchorLayoutData::setTop(float v) { set(top_, v); }
void AnchorLayoutData::setRight(float v) { set(right_, v); }
void AnchorLayoutData::setBottom(float v) { set(bottom_, v); }
void AnchorLayoutData::setLeft(float v) { set(left_, v); }
void AnchorLayoutData::setHorizontalCenter(float v) { set(horizontalCenter_, v); }
void AnchorLayoutData::setVerticalCenter(float v) { set(verticalCenter_, v); }

std::shared_ptr<LayoutData> sharedLayoutDataOf(const DisplayObject& object) {
    if (auto* c = dynamic_cast<const Component*>(&object)) return c->layoutData();
    auto& t = sideTable();
    auto it = t.find(&object);
    if (it == t.end()) return nullptr;
    if (it->second.ref.get() != &object) {  // a released object's address reused
        t.erase(it);
        return nullptr;
    }
    return it->second.data;
}

// The pointer owns nothing: it is good only while the component, the side table or another holder
// keeps the data.
LayoutData* layoutDataOf(const DisplayObject& object) { return sharedLayoutDataOf(object).get(); }

void setLayoutData(DisplayObject& object, std::shared_ptr<LayoutData> data) {
    if (auto* c = dynamic_cast<Component*>(&object)) {
        c->setLayoutData(std::move(data));
        return;
    }
    auto& t = sideTable();
    // Entries of released objects are otherwise dropped only when their address is looked up, so a
    // table of more than 256 is swept before it grows further.
    if (t.size() > 256) std::erase_if(t, [](const auto& kv) { return kv.second.ref.expired(); });
    if (!data) {
        t.erase(&object);
        return;
    }
    t[&object] = SideEntry{DisplayRef<DisplayObject>(&object), std::move(data)};
}

void Layout::setPadding(const Padding& p) { setField(padding_, p); }
// Braces follow the order top, right, bottom, left. An unchanged side leaves the padding equal,
// and setField then fires nothing.
void Layout::setPaddingTop(float v) { setPadding({v, padding_.right, padding_.bottom, padding_.left}); }
void Layout::setPaddingRight(float v) { setPadding({padding_.top, v, padding_.bottom, padding_.left}); }
void Layout::setPaddingBottom(float v) { setPadding({padding_.top, padding_.right, v, padding_.left}); }
void Layout::setPaddingLeft(float v) { setPadding({padding_.top, padding_.right, padding_.bottom, v}); }

namespace layoututil {

float itemWidth(DisplayObject& o) {
    if (auto* c = dynamic_cast<Component*>(&o)) c->validate();
    return o.width();
}

float itemHeight(DisplayObject& o) {
    if (auto* c = dynamic_cast<Component*>(&o)) c->validate();
    return o.height();
}

// Moves by the distance between bounds and target, as the bounds need not start at the object's
// position: an object at x 50 with bounds from 30, placed at 0, goes to 20.
void place(DisplayObject& o, float x, float y) {
    Rect b = o.bounds();
    o.setPosition(o.x() + (x - b.x), o.y() + (y - b.y));
}

void setItemWidth(DisplayObject& o, float w) {
    if (std::isnan(w)) return;
    w = std::max(0.0f, w);
    // A difference below 1e-4 is taken for rounding and does not set the size again.
    if (std::fabs(o.width() - w) < 1e-4f) return;
    o.setWidth(w);
}

void setItemHeight(DisplayObject& o, float h) {
    if (std::isnan(h)) return;
    h = std::max(0.0f, h);
    if (std::fabs(o.height() - h) < 1e-4f) return;
    o.setHeight(h);
}

// The lower limit wins when the limits cross: 50 between 80 and 60 gives 80. NaN, a size not
// known, gives the lower limit.
float clampSize(float v, float lo, float hi) {
    if (std::isnan(v)) return lo;
    return std::max(lo, std::min(v, hi));
}

}  // namespace layoututil

}  // namespace plat::ui
