/*
 * Places items along one line in several passes whose order matters. Sizes across the line are set
 * first, then percentage sizes along it, and only then are the items measured and positioned, so
 * an item whose length depends on its breadth is counted at its final length. The same code serves
 * columns and rows: it works in main and cross terms and maps them to width and height through the
 * vertical flag. A NaN explicit size means that side is being measured from the content.
 */
#include "platform/ui/LinearLayout.h"

#include <algorithm>
#include <cmath>

namespace plat::ui {

using namespace layoututil;

namespace {
// 0 start, 0.5 centre, 1 end; -1 stretch.
float crossFactor(bool vertical, HorizontalAlign h, VerticalAlign v) {
    // Only the alignment that runs across the line is read: h for a column, v for a row. The
    // return after the switches covers a value outside the enum.
    if (vertical) {
        switch (h) {
            case HorizontalAlign::Left: return 0;
            case HorizontalAlign::Center: return 0.5f;
            case HorizontalAlign::Right: return 1;
            case HorizontalAlign::Justify: return -1;
        }
    } else {
        switch (v) {
            case VerticalAlign::Top: return 0;
            case VerticalAlign::Middle: return 0.5f;
            case VerticalAlign::Bottom: return 1;
            case VerticalAlign::Justify: return -1;
        }
    }
    return 0;
}
float mainFactor(bool vertical, HorizontalAlign h, VerticalAlign v) {
    // Flipping the flag makes crossFactor read the other alignment, so a column with
    // VerticalAlign::Bottom gives 1. Stretching has no meaning along the line, and its -1 becomes
    // 0, the start.
    float f = crossFactor(!vertical, h, v);
    return f < 0 ? 0 : f;
}
}  // namespace

LayoutResult LinearLayout::layout(const std::vector<DisplayObject*>& items, const ViewPortBounds& b) {
    const bool V = vertical_;
    // Main axis: along the line; cross axis: across it.
    const float padMainStart = V ? padding_.top : padding_.left;
    const float padMainEnd = V ? padding_.bottom : padding_.right;
    const float padCrossStart = V ? padding_.left : padding_.top;
    const float padCrossEnd = V ? padding_.right : padding_.bottom;
    const float explicitMain = V ? b.explicitHeight : b.explicitWidth;
    const float explicitCross = V ? b.explicitWidth : b.explicitHeight;
    const float minMain = V ? b.minHeight : b.minWidth, maxMain = V ? b.maxHeight : b.maxWidth;
    const float minCross = V ? b.minWidth : b.minHeight, maxCross = V ? b.maxWidth : b.maxHeight;
    const float cross = crossFactor(V, hAlign_, vAlign_);

    auto mainOf = [V](DisplayObject& o) { return V ? itemHeight(o) : itemWidth(o); };
    auto crossOf = [V](DisplayObject& o) { return V ? itemWidth(o) : itemHeight(o); };
    auto setMain = [V](DisplayObject& o, float s) { V ? setItemHeight(o, s) : setItemWidth(o, s); };
    auto setCross = [V](DisplayObject& o, float s) { V ? setItemWidth(o, s) : setItemHeight(o, s); };
    // NaN stands for "no percentage", both for an item without PercentLayoutData and for one whose
    // data leaves this side unset. The passes below test for it with isnan.
    auto pctMain = [V](DisplayObject& o) {
        auto* d = dynamic_cast<PercentLayoutData*>(layoutDataOf(o));
        return d ? (V ? d->percentHeight() : d->percentWidth()) : NaN;
    };
    auto pctCross = [V](DisplayObject& o) {
        auto* d = dynamic_cast<PercentLayoutData*>(layoutDataOf(o));
        return d ? (V ? d->percentWidth() : d->percentHeight()) : NaN;
    };

    float availCross = std::isnan(explicitCross) ? NaN : std::max(0.0f, explicitCross - padCrossStart - padCrossEnd);

    // Across the line: percentages and stretching need a known cross size.
    for (DisplayObject* o : items) {
        // A percentage wins over stretching. With a cross size of 200 and padding of 10 on both
        // sides, 180 is available, so 50 percent gives 90 and a stretched item gets 180.
        float p = pctCross(*o);
        if (!std::isnan(p) && !std::isnan(availCross)) setCross(*o, availCross * std::clamp(p, 0.0f, 100.0f) / 100);
        else if (cross < 0 && !std::isnan(availCross)) setCross(*o, availCross);
    }

    // The empty case is needed because size() is unsigned and 0 - 1 would wrap to a huge number.
    // Three items with a gap of 10 give 20.
    const float gaps = items.empty() ? 0 : gap_ * static_cast<float>(items.size() - 1);

    // Along the line: percentage items share what the others leave.
    if (!std::isnan(explicitMain)) {
        float fixed = 0, totalPct = 0;
        for (DisplayObject* o : items) {
            float p = pctMain(*o);
            if (std::isnan(p)) fixed += mainOf(*o);
            else totalPct += std::max(0.0f, p);
        }
        if (totalPct > 0) {
            float remaining = std::max(0.0f, explicitMain - padMainStart - padMainEnd - gaps - fixed);
            // Shares are taken of at least 100, so percentages adding up to less leave room
            // unused, while larger sums are scaled down to fit. With 400 remaining, a single 25
            // percent item gets 100, and two items of 100 percent get 400 * 100 / 200 = 200 each.
            float divisor = std::max(100.0f, totalPct);
            for (DisplayObject* o : items) {
                float p = pctMain(*o);
                if (!std::isnan(p)) setMain(*o, remaining * std::max(0.0f, p) / divisor);
            }
        }
    }

    float maxCrossSize = 0, sumMain = 0;
    for (DisplayObject* o : items) {
        maxCrossSize = std::max(maxCrossSize, crossOf(*o));
        sumMain += mainOf(*o);
    }
    // The widest size was taken before this stretching, so contentCross below is already right.
    // Items with a cross percentage keep their own size here, as there is no known size to take
    // the percentage of.
    if (cross < 0 && std::isnan(availCross)) {
        // Measuring: stretch everything to the widest.
        for (DisplayObject* o : items)
            if (std::isnan(pctCross(*o))) setCross(*o, maxCrossSize);
    }

    const float contentMain = padMainStart + sumMain + gaps + padMainEnd;
    const float contentCross = padCrossStart + maxCrossSize + padCrossEnd;
    // An explicit size is used as it is; the minimum and maximum matter only for a side that is
    // measured.
    const float vpMain = std::isnan(explicitMain) ? clampSize(contentMain, minMain, maxMain) : explicitMain;
    const float vpCross = std::isnan(explicitCross) ? clampSize(contentCross, minCross, maxCross) : explicitCross;
    const float innerCross = std::max(0.0f, vpCross - padCrossStart - padCrossEnd);

    float offset = 0;
    // Spare room goes before the first item in proportion to the alignment: content of 200 in a
    // view of 300, centred, starts 50 later. Content longer than the view gets no offset, so it
    // begins at the start padding and runs over the end.
    if (contentMain < vpMain) offset = (vpMain - contentMain) * mainFactor(V, hAlign_, vAlign_);

    float pos = padMainStart + offset;
    for (DisplayObject* o : items) {
        float m = mainOf(*o);
        float c = crossOf(*o);
        float f = cross < 0 ? 0 : cross;
        // Stretched items sit at the start. An item broader than the inner size gets a negative
        // share when centred: 140 in 100 starts at -20 and sticks out equally on both sides.
        float crossPos = padCrossStart + (innerCross - c) * f;
        if (V) place(*o, b.x + crossPos, b.y + pos);
        else place(*o, b.x + pos, b.y + crossPos);
        pos += m + gap_;
    }

    LayoutResult r;
    r.contentWidth = V ? contentCross : contentMain;
    r.contentHeight = V ? contentMain : contentCross;
    r.viewPortWidth = V ? vpCross : vpMain;
    r.viewPortHeight = V ? vpMain : vpCross;
    return r;
}

}  // namespace plat::ui
