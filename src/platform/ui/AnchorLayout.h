#pragma once
// Items held at offsets from the edges (or centre) of the view port by their
// AnchorLayoutData; items without data keep their own place. The layout's
// padding moves every edge inwards. Changing an offset (a tween may) lays the
// group out again.

#include "platform/ui/Layout.h"

namespace plat::ui {

class AnchorLayout : public Layout {
public:
    LayoutResult layout(const std::vector<DisplayObject*>& items, const ViewPortBounds& bounds) override;
};

}  // namespace plat::ui
