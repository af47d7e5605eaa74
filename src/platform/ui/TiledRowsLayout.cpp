/*
 * Lays items out in a grid of equal tiles, row by row, and returns the content size and the view
 * port size. layout() settles the tile size first, then the column count through columnsFor(),
 * then both sizes, since each step needs the one before. Only then does it align the grid in the
 * view port and each item in its tile.
 */
#include "platform/ui/TiledRowsLayout.h"

#include <algorithm>
#include <cmath>

namespace plat::ui {

using namespace layoututil;

int TiledRowsLayout::columnsFor(float vpW, float tileW, int count) const {
    if (columns_ > 0) return columns_;
    if (std::isnan(vpW) || std::isinf(vpW)) return std::max(1, count);
    float inner = vpW - padding_.left - padding_.right;
    // n tiles have only n - 1 gaps between them, so one gap is added to the width before dividing:
    // 320 wide with tiles of 100 and a gap of 10 gives 330 / 110 = 3 columns, where 320 / 110
    // would give 2. A tile plus gap of zero or less cannot be divided by and puts all items in one
    // row.
    int n = tileW + hGap_ > 0 ? static_cast<int>(std::floor((inner + hGap_) / (tileW + hGap_))) : count;
    return std::max(1, n);
}

LayoutResult TiledRowsLayout::layout(const std::vector<DisplayObject*>& items, const ViewPortBounds& b) {
    const Padding& p = padding_;
    float tw = tileW_, th = tileH_;
    if (std::isnan(tw) || std::isnan(th)) {
        float mw = 0, mh = 0;
        for (DisplayObject* o : items) {
            mw = std::max(mw, itemWidth(*o));
            mh = std::max(mh, itemHeight(*o));
        }
        if (std::isnan(tw)) tw = mw;
        if (std::isnan(th)) th = mh;
    }
    const int count = static_cast<int>(items.size());
    // An unbounded maximum becomes NaN, which columnsFor() takes as no width.
    float widthHint = !std::isnan(b.explicitWidth) ? b.explicitWidth : (std::isinf(b.maxWidth) ? NaN : b.maxWidth);
    const int cols = std::max(1, std::min(columnsFor(widthHint, tw, count), std::max(1, count)));
    // Rounds up so that a partly filled last row counts: 7 items in 3 columns make 9 / 3 = 3 rows.
    const int rows = count == 0 ? 0 : (count + cols - 1) / cols;

    const float gridW = cols * tw + (cols - 1) * hGap_;
    const float gridH = rows == 0 ? 0 : rows * th + (rows - 1) * vGap_;
    const float contentW = p.left + (count == 0 ? 0 : gridW) + p.right;
    const float contentH = p.top + gridH + p.bottom;
    const float vpW = std::isnan(b.explicitWidth) ? clampSize(contentW, b.minWidth, b.maxWidth) : b.explicitWidth;
    const float vpH = std::isnan(b.explicitHeight) ? clampSize(contentH, b.minHeight, b.maxHeight) : b.explicitHeight;

    float startX = p.left, startY = p.top;
    const float innerW = vpW - p.left - p.right, innerH = vpH - p.top - p.bottom;
    // A grid larger than the space keeps its start at the padding, so it overflows to the right or
    // the bottom only.
    if (gridW < innerW) {
        if (hAlign_ == HorizontalAlign::Center) startX += (innerW - gridW) / 2;
        else if (hAlign_ == HorizontalAlign::Right) startX += innerW - gridW;
    }
    if (gridH < innerH) {
        if (vAlign_ == VerticalAlign::Middle) startY += (innerH - gridH) / 2;
        else if (vAlign_ == VerticalAlign::Bottom) startY += innerH - gridH;
    }

    for (int i = 0; i < count; ++i) {
        DisplayObject& o = *items[static_cast<std::size_t>(i)];
        // Justified items are resized before they are measured below, so the offsets use the new
        // size.
        if (tileHAlign_ == HorizontalAlign::Justify) setItemWidth(o, tw);
        if (tileVAlign_ == VerticalAlign::Justify) setItemHeight(o, th);
        const float w = itemWidth(o), h = itemHeight(o);
        const int col = i % cols, row = i / cols;
        float x = startX + col * (tw + hGap_);
        float y = startY + row * (th + vGap_);
        if (tileHAlign_ == HorizontalAlign::Center) x += (tw - w) / 2;
        else if (tileHAlign_ == HorizontalAlign::Right) x += tw - w;
        if (tileVAlign_ == VerticalAlign::Middle) y += (th - h) / 2;
        else if (tileVAlign_ == VerticalAlign::Bottom) y += th - h;
        place(o, b.x + x, b.y + y);
    }
    return {contentW, contentH, vpW, vpH};
}

}  // namespace plat::ui
