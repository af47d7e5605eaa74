/*
 * Gathers the view port's children, has a layout object place them, and reports the size they
 * fill, from which the base scroller derives its scroll ranges. Changes to the items or the layout
 * invalidate, and the arranging happens in layoutViewPort during the base class's draw. Each pass
 * also renews the subscriptions through which a resized item asks for the next pass.
 */
#include "platform/ui/ScrollContainer.h"

#include <algorithm>
#include <cmath>

namespace plat::ui {

ScrollContainer::ScrollContainer() = default;
ScrollContainer::~ScrollContainer() = default;

void ScrollContainer::setLayout(std::shared_ptr<Layout> layout) {
    layout_ = std::move(layout);
    layoutChanged_ = ScopedConnection{};
    if (layout_) layoutChanged_ = layout_->changed.add([this] { invalidate(Invalidation::LAYOUT); });
    invalidate(Invalidation::LAYOUT);
}

void ScrollContainer::moveItemToEnd(DisplayObject* item) {
    if (!item || item->parent() != viewPort()) return;
    viewPort()->setChildIndex(item, viewPort()->numChildren() - 1);
    invalidate(Invalidation::LAYOUT);
}

std::unique_ptr<DisplayObject> ScrollContainer::detachItem(DisplayObject* item) {
    auto r = viewPort()->detachChild(item);
    invalidate(Invalidation::LAYOUT);
    return r;
}

void ScrollContainer::removeItem(DisplayObject* item) {
    if (auto owned = detachItem(item)) releaseLater(std::move(owned));
}

void ScrollContainer::layoutViewPort(float viewW, float viewH, float& contentW, float& contentH) {
    // The previous pass's watchers are still connected here, so an item resized by the layout
    // would request yet another pass; the flag silences them.
    layingOut_ = true;
    std::vector<DisplayObject*> items;
    for (auto& c : viewPort()->children()) {
        if (auto* comp = dynamic_cast<Component*>(c.get()); comp && !comp->includeInLayout()) continue;
        items.push_back(c.get());
    }
    contentW = contentH = 0;
    if (layout_) {
        ViewPortBounds vp;
        vp.explicitWidth = viewW;
        vp.explicitHeight = viewH;
        LayoutResult r = layout_->layout(items, vp);
        contentW = r.contentWidth;
        contentH = r.contentHeight;
    } else {
        // Without a layout the items stay where they are and the furthest edges count: bounds from
        // 50 to 150 give a width of 150.
        for (DisplayObject* o : items) {
            layoututil::itemWidth(*o);
            Rect b = o->bounds();
            contentW = std::max(contentW, b.right());
            contentH = std::max(contentH, b.bottom());
        }
    }
    // Rebuilt in each pass; otherwise connections would pile up, as one draw can come here twice.
    watched_.clear();
    for (DisplayObject* o : items) {
        auto relayout = [this] {
            if (!layingOut_) invalidate(Invalidation::LAYOUT);
        };
        if (auto* comp = dynamic_cast<Component*>(o)) watched_ += comp->resized.add(relayout);
        if (LayoutData* d = layoutDataOf(*o)) watched_ += d->changed.add(relayout);
    }
    layingOut_ = false;
}

}  // namespace plat::ui
