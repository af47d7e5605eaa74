/*
 * Arranges its children through an exchangeable layout, or leaves them where they are and measures
 * their extent, with an optional background skin stretched behind them. Changes to the layout, the
 * children or their layout data only invalidate; draw() then gathers the items, lays them out,
 * saves the size, fits the skin and connects to the children again. The skin is a child too, but
 * it is kept out of the items and the watching.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

namespace plat::ui {

LayoutGroup::LayoutGroup() = default;
LayoutGroup::~LayoutGroup() = default;

void LayoutGroup::setLayout(std::shared_ptr<Layout> layout) {
    if (layout == layout_) return;
    layout_ = std::move(layout);
    // The old layout is disconnected first, so that it can no longer invalidate this group, even
    // when the new one is null.
    layoutChanged_ = ScopedConnection{};
    if (layout_) layoutChanged_ = layout_->changed.add([this] { invalidate(Invalidation::LAYOUT); });
    invalidate(Invalidation::LAYOUT);
}

void LayoutGroup::setBackgroundSkin(std::unique_ptr<DisplayObject> skin) {
    if (backgroundSkin_) {
        DisplayObject* old = backgroundSkin_;
        // Cleared before the detach, so that backgroundSkin_ does not point at a skin that has
        // left the group.
        backgroundSkin_ = nullptr;
        ui::releaseLater(DisplayObjectContainer::detachChild(old));
    }
    // The natural size is read before draw() stretches the skin. Read later, the stretched size
    // would become the minimum and the group could not shrink again.
    skinW_ = skin ? skin->width() : 0;
    skinH_ = skin ? skin->height() : 0;
    if (skin) backgroundSkin_ = DisplayObjectContainer::addChildAt(std::move(skin), 0);
    invalidate(Invalidation::SKIN | Invalidation::LAYOUT);
}

void LayoutGroup::setClipContent(bool c) {
    if (c == clipContent_) return;
    clipContent_ = c;
    if (!c) setClipRect(std::nullopt);
    invalidate(Invalidation::SIZE);
}

DisplayObject* LayoutGroup::addChild(DisplayObject* existing) {
    if (!existing) return nullptr;
    onAddChild(*existing);
    DisplayObject* r = DisplayObjectContainer::addChild(existing);
    invalidate(Invalidation::LAYOUT);
    return r;
}

DisplayObject* LayoutGroup::addChildAt(DisplayObject* existing, int index) {
    DisplayObject* r = DisplayObjectContainer::addChildAt(existing, index);
    invalidate(Invalidation::LAYOUT);
    return r;
}

void LayoutGroup::removeChild(DisplayObject* child) {
    // The skin may be removed like another child; the pointer must not outlive it, since draw()
    // uses it.
    if (child == backgroundSkin_) backgroundSkin_ = nullptr;
    DisplayObjectContainer::removeChild(child);
    invalidate(Invalidation::LAYOUT);
}

std::unique_ptr<DisplayObject> LayoutGroup::detachChild(DisplayObject* child) {
    if (child == backgroundSkin_) backgroundSkin_ = nullptr;
    auto r = DisplayObjectContainer::detachChild(child);
    invalidate(Invalidation::LAYOUT);
    return r;
}

std::vector<DisplayObject*> LayoutGroup::layoutItems() const {
    std::vector<DisplayObject*> items;
    items.reserve(children().size());
    for (auto& c : children()) {
        if (c.get() == backgroundSkin_) continue;
        if (auto* comp = dynamic_cast<Component*>(c.get()); comp && !comp->includeInLayout()) continue;
        items.push_back(c.get());
    }
    return items;
}

// Old connections are cleared first, so a child is not watched twice and removed children are let
// go.
void LayoutGroup::watchChildren() {
    watched_.clear();
    for (auto& c : children()) {
        if (c.get() == backgroundSkin_) continue;
        auto relayout = [this] {
            // Laying out resizes children, and their signals would otherwise invalidate the group
            // again from within its own draw().
            if (!layingOut_) invalidate(Invalidation::LAYOUT);
        };
        if (auto* comp = dynamic_cast<Component*>(c.get())) {
            watched_ += comp->resized.add(relayout);
            watched_ += comp->layoutChanged.add(relayout);
        }
        if (LayoutData* d = layoutDataOf(*c)) watched_ += d->changed.add(relayout);
    }
}

void LayoutGroup::draw() {
    layingOut_ = true;
    std::vector<DisplayObject*> items = layoutItems();
    float w = 0, h = 0;
    if (layout_) {
        ViewPortBounds vp;
        vp.explicitWidth = explicitWidth();
        vp.explicitHeight = explicitHeight();
        // The skin's own size is the least the group measures.
        vp.minWidth = std::max(minWidth(), skinW_);
        vp.minHeight = std::max(minHeight(), skinH_);
        vp.maxWidth = maxWidth();
        vp.maxHeight = maxHeight();
        LayoutResult r = layout_->layout(items, vp);
        w = r.viewPortWidth;
        h = r.viewPortHeight;
    } else {
        // Without a layout the children keep their positions and the size reaches to the farthest
        // edge: a child at 30 that is 50 wide gives 80, or 100 with a skin 100 wide.
        for (DisplayObject* o : items) {
            layoututil::itemWidth(*o);  // validates a component child
            Rect b = o->bounds();
            w = std::max(w, b.right());
            h = std::max(h, b.bottom());
        }
    }
    if (!layout_) {
        w = std::max(w, skinW_);
        h = std::max(h, skinH_);
    }
    saveMeasurements(w, h);
    // The skin is fitted after the measurements are saved, because it takes the group's actual
    // size.
    if (backgroundSkin_) {
        backgroundSkin_->setPosition(0, 0);
        layoututil::setItemWidth(*backgroundSkin_, actualWidth());
        layoututil::setItemHeight(*backgroundSkin_, actualHeight());
    }
    if (clipContent_) setClipRect(Rect{0, 0, actualWidth(), actualHeight()});
    // Done on each draw, as children or their layout data may have been exchanged since the last
    // one.
    watchChildren();
    layingOut_ = false;
}

}  // namespace plat::ui
