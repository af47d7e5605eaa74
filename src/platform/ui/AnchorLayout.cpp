/*
 * Places items by their anchors in a single pass, after a measuring pass that runs when the view
 * port's width or height is NaN, meaning not fixed. NaN also marks an anchor that isn't set, so 0
 * remains a real offset. An item's size is settled before its position, because the right, bottom
 * and centre anchors are worked out from the final size. The content size returned starts at the
 * view port and grows when an item reaches past it.
 */
#include "platform/ui/AnchorLayout.h"

#include <algorithm>
#include <cmath>

namespace plat::ui {

using namespace layoututil;

namespace {
float orZero(float v) { return std::isnan(v) ? 0 : v; }
}  // namespace

LayoutResult AnchorLayout::layout(const std::vector<DisplayObject*>& items, const ViewPortBounds& b) {
    const Padding& p = padding_;
    float vpW = b.explicitWidth, vpH = b.explicitHeight;

    // Measuring: the smallest box that holds every item at its offsets.
    if (std::isnan(vpW) || std::isnan(vpH)) {
        float needW = 0, needH = 0;
        for (DisplayObject* o : items) {
            auto* d = dynamic_cast<AnchorLayoutData*>(layoutDataOf(*o));
            float w = itemWidth(*o), h = itemHeight(*o);
            if (!d) {
                Rect r = o->bounds();
                needW = std::max(needW, r.right() - b.x);
                needH = std::max(needH, r.bottom() - b.y);
                continue;
            }
            // A centre offset needs twice its amount of extra room to keep the item inside: width
            // 100 with horizontalCenter -20 asks for 140, and the item then lands at (140 - 100) /
            // 2 - 20 = 0.
            float hc = std::isnan(d->horizontalCenter()) ? 0 : std::fabs(d->horizontalCenter()) * 2;
            float vc = std::isnan(d->verticalCenter()) ? 0 : std::fabs(d->verticalCenter()) * 2;
            // A percent size depends on the box being measured, so such an item has no say on that
            // axis.
            if (std::isnan(d->percentWidth())) needW = std::max(needW, orZero(d->left()) + w + orZero(d->right()) + hc);
            if (std::isnan(d->percentHeight())) needH = std::max(needH, orZero(d->top()) + h + orZero(d->bottom()) + vc);
        }
        if (std::isnan(vpW)) vpW = clampSize(needW + p.left + p.right, b.minWidth, b.maxWidth);
        if (std::isnan(vpH)) vpH = clampSize(needH + p.top + p.bottom, b.minHeight, b.maxHeight);
    }

    // Padding larger than the view port gives 0 here, which keeps percent sizes from turning
    // negative.
    const float innerW = std::max(0.0f, vpW - p.left - p.right);
    const float innerH = std::max(0.0f, vpH - p.top - p.bottom);
    float contentW = vpW, contentH = vpH;

    for (DisplayObject* o : items) {
        auto* d = dynamic_cast<AnchorLayoutData*>(layoutDataOf(*o));
        if (!d) {
            itemWidth(*o);
            continue;
        }
        const bool l = !std::isnan(d->left()), r = !std::isnan(d->right());
        const bool t = !std::isnan(d->top()), bo = !std::isnan(d->bottom());
        // Percent wins over a pair of opposite edges. With innerW 400, left 10 and right 30, the
        // pair gives a width of 360.
        if (!std::isnan(d->percentWidth())) setItemWidth(*o, innerW * d->percentWidth() / 100);
        else if (l && r) setItemWidth(*o, innerW - d->left() - d->right());
        if (!std::isnan(d->percentHeight())) setItemHeight(*o, innerH * d->percentHeight() / 100);
        else if (t && bo) setItemHeight(*o, innerH - d->top() - d->bottom());

        const float w = itemWidth(*o), h = itemHeight(*o);
        Rect cur = o->bounds();
        // An axis without an anchor keeps the item's present place, taken relative to the view
        // port because b.x and b.y are added back below.
        float x = cur.x - b.x, y = cur.y - b.y;
        // Left wins over right, and right over the centre; top and bottom follow the same order.
        if (l) x = p.left + d->left();
        else if (r) x = p.left + innerW - d->right() - w;
        else if (!std::isnan(d->horizontalCenter())) x = p.left + (innerW - w) / 2 + d->horizontalCenter();
        if (t) y = p.top + d->top();
        else if (bo) y = p.top + innerH - d->bottom() - h;
        else if (!std::isnan(d->verticalCenter())) y = p.top + (innerH - h) / 2 + d->verticalCenter();
        place(*o, b.x + x, b.y + y);
        contentW = std::max(contentW, x + w);
        contentH = std::max(contentH, y + h);
    }
    return {contentW, contentH, vpW, vpH};
}

}  // namespace plat::ui
