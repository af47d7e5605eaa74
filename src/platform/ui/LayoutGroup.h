#pragma once
// A component that lays out its children with a Layout (none: children keep
// their places and the group measures their bounds), with an optional
// background skin stretched under them. Children added through the group
// (addChild, addChildAt, removeChild) relayout it; so do changes of the
// layout, of a child component's size and of any child's layout data.

#include <memory>
#include <vector>

#include "platform/ui/Component.h"
#include "platform/ui/Layout.h"

namespace plat::ui {

class LayoutGroup : public Component {
public:
    LayoutGroup();
    ~LayoutGroup() override;

    Layout* layout() const { return layout_.get(); }
    const std::shared_ptr<Layout>& sharedLayout() const { return layout_; }
    void setLayout(std::shared_ptr<Layout> layout);

    DisplayObject* backgroundSkin() const { return backgroundSkin_; }
    void setBackgroundSkin(std::unique_ptr<DisplayObject> skin);

    // Clips the children to the group's size.
    bool clipContent() const { return clipContent_; }
    void setClipContent(bool c);

    // The hook runs just before the child is added; adding at an index does
    // not run it.
    template <typename T>
    T* addChild(std::unique_ptr<T> child) {
        if (!child) return nullptr;
        onAddChild(*child);
        T* raw = DisplayObjectContainer::addChild(std::move(child));
        invalidate(Invalidation::LAYOUT);
        return raw;
    }
    template <typename T>
    T* addChildAt(std::unique_ptr<T> child, int index) {
        T* raw = DisplayObjectContainer::addChildAt(std::move(child), index);
        invalidate(Invalidation::LAYOUT);
        return raw;
    }
    DisplayObject* addChild(DisplayObject* existing);
    DisplayObject* addChildAt(DisplayObject* existing, int index);
    void removeChild(DisplayObject* child);
    std::unique_ptr<DisplayObject> detachChild(DisplayObject* child);

    // The children the layout places (the skin and excluded ones left out).
    std::vector<DisplayObject*> layoutItems() const;

protected:
    virtual void onAddChild(DisplayObject& /*child*/) {}
    void draw() override;

private:
    void watchChildren();

    std::shared_ptr<Layout> layout_;
    ScopedConnection layoutChanged_;
    DisplayObject* backgroundSkin_ = nullptr;
    float skinW_ = 0, skinH_ = 0;  // the skin's size when it was set
    bool clipContent_ = false;
    bool layingOut_ = false;
    ConnectionBag watched_;
};

}  // namespace plat::ui
