/*
 * Gives each item a page of its own along one axis, and reports the whole strip as the content and
 * a single page as the view port. The page size is settled first, from the explicit bounds or else
 * from the largest item plus padding, because item positions are multiples of it. Padding is taken
 * from every page, not just from the ends of the strip.
 */
#include "platform/ui/SlideShowLayout.h"

#include <algorithm>
#include <cmath>

namespace plat::ui {

using namespace layoututil;

LayoutResult SlideShowLayout::layout(const std::vector<DisplayObject*>& items, const ViewPortBounds& b) {
    const Padding& p = padding_;
    float pageW = b.explicitWidth, pageH = b.explicitHeight;
    if (std::isnan(pageW) || std::isnan(pageH)) {
        float mw = 0, mh = 0;
        for (DisplayObject* o : items) {
            mw = std::max(mw, itemWidth(*o));
            mh = std::max(mh, itemHeight(*o));
        }
        if (std::isnan(pageW)) pageW = clampSize(mw + p.left + p.right, b.minWidth, b.maxWidth);
        if (std::isnan(pageH)) pageH = clampSize(mh + p.top + p.bottom, b.minHeight, b.maxHeight);
    }
    const float innerW = std::max(0.0f, pageW - p.left - p.right);
    const float innerH = std::max(0.0f, pageH - p.top - p.bottom);
    const bool horizontal = direction_ == Direction::Horizontal;
    for (std::size_t i = 0; i < items.size(); ++i) {
        DisplayObject& o = *items[i];
        // Stretching comes before measuring, so that the centring below works on the final size.
        if (fillPage_) {
            setItemWidth(o, innerW);
            setItemHeight(o, innerH);
        }
        const float w = itemWidth(o), h = itemHeight(o);
        const float pageX = horizontal ? static_cast<float>(i) * pageW : 0;
        const float pageY = horizontal ? 0 : static_cast<float>(i) * pageH;
        // For example, a page 300 wide with 10 of padding left and right has innerW 280; an item
        // 80 wide at index 1 lands at b.x + 300 + 10 + 100.
        place(o, b.x + pageX + p.left + (innerW - w) / 2, b.y + pageY + p.top + (innerH - h) / 2);
    }
    // An empty list still counts as one page.
    const float n = static_cast<float>(std::max<std::size_t>(1, items.size()));
    LayoutResult r;
    r.contentWidth = horizontal ? n * pageW : pageW;
    r.contentHeight = horizontal ? pageH : n * pageH;
    r.viewPortWidth = pageW;
    r.viewPortHeight = pageH;
    return r;
}

}  // namespace plat::ui
