#pragma once
// One item per page: pages as large as the view port, side by side
// (horizontal) or one above the other (vertical), each item centred in its
// page inside the padding, or stretched to it with fillPage. Used with a
// paging scroll container.

#include "platform/ui/Layout.h"

namespace plat::ui {

class SlideShowLayout : public Layout {
public:
    enum class Direction { Horizontal, Vertical };

    Direction direction() const { return direction_; }
    void setDirection(Direction d) { setField(direction_, d); }
    bool fillPage() const { return fillPage_; }
    void setFillPage(bool f) { setField(fillPage_, f); }

    LayoutResult layout(const std::vector<DisplayObject*>& items, const ViewPortBounds& bounds) override;

private:
    Direction direction_ = Direction::Horizontal;
    bool fillPage_ = false;
};

}  // namespace plat::ui
