#pragma once
// Items in one column (VerticalLayout) or one row (HorizontalLayout) with a
// gap between them, padding per side, alignment on both axes and percentage
// sizes (PercentLayoutData) along and across the line.

#include "platform/ui/Layout.h"

namespace plat::ui {

class LinearLayout : public Layout {
public:
    float gap() const { return gap_; }
    void setGap(float g) { setField(gap_, g); }
    HorizontalAlign horizontalAlign() const { return hAlign_; }
    void setHorizontalAlign(HorizontalAlign a) { setField(hAlign_, a); }
    VerticalAlign verticalAlign() const { return vAlign_; }
    void setVerticalAlign(VerticalAlign a) { setField(vAlign_, a); }

    LayoutResult layout(const std::vector<DisplayObject*>& items, const ViewPortBounds& bounds) override;

protected:
    explicit LinearLayout(bool vertical) : vertical_(vertical) {}

private:
    bool vertical_;
    float gap_ = 0;
    HorizontalAlign hAlign_ = HorizontalAlign::Left;
    VerticalAlign vAlign_ = VerticalAlign::Top;
};

class VerticalLayout : public LinearLayout {
public:
    VerticalLayout() : LinearLayout(true) {}
};

class HorizontalLayout : public LinearLayout {
public:
    HorizontalLayout() : LinearLayout(false) {}
};

}  // namespace plat::ui
