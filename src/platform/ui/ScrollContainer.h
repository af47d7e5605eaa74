#pragma once
// A scroller whose content is any set of children placed by a layout (a
// slide-show layout with snapToPages makes a paged container).

#include <memory>
#include <vector>

#include "platform/ui/Layout.h"
#include "platform/ui/Scroller.h"

namespace plat::ui {

class ScrollContainer : public Scroller {
public:
    ScrollContainer();
    ~ScrollContainer() override;

    void setLayout(std::shared_ptr<Layout> layout);
    Layout* layout() const { return layout_.get(); }

    // Children live in the scrolled view port.
    template <typename T>
    T* addItem(std::unique_ptr<T> child) {
        T* raw = viewPort()->addChild(std::move(child));
        invalidate(Invalidation::LAYOUT);
        return raw;
    }
    // Moves an item that is already in the container to the end.
    void moveItemToEnd(DisplayObject* item);
    std::unique_ptr<DisplayObject> detachItem(DisplayObject* item);
    void removeItem(DisplayObject* item);
    int numItems() const { return viewPort()->numChildren(); }
    DisplayObject* itemAt(int i) const { return viewPort()->getChildAt(i); }

protected:
    void layoutViewPort(float viewW, float viewH, float& contentW, float& contentH) override;

private:
    std::shared_ptr<Layout> layout_;
    ScopedConnection layoutChanged_;
    ConnectionBag watched_;
    bool layingOut_ = false;
};

}  // namespace plat::ui
