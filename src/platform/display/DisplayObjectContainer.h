#pragma once
// A display object with children, drawn in order (the last on top). The
// container owns its children. Handlers of tree events may change the tree:
// dispatches work on snapshots and releases wait until dispatching ends.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace plat {

class DisplayObjectContainer : public DisplayObject {
public:
    DisplayObjectContainer();
    ~DisplayObjectContainer() override;

    int numChildren() const { return static_cast<int>(children_.size()); }
    // nullptr when out of range; a negative index counts from the end.
    DisplayObject* getChildAt(int index) const;
    DisplayObject* getChildByName(std::string_view childName) const;
    template <typename T>
    T* getChildByName(std::string_view childName) const {
        return dynamic_cast<T*>(getChildByName(childName));
    }
    // -1 when not a child.
    int getChildIndex(const DisplayObject* child) const;
    // True for this container itself and any descendant.
    bool contains(const DisplayObject* object) const;

    // Takes ownership and puts the child on top; returns it. A null child or
    // one that would make a cycle is refused (nullptr).
    template <typename T>
    T* addChild(std::unique_ptr<T> child) {
        T* raw = child.get();
        return insertChild(std::unique_ptr<DisplayObject>(std::move(child)), numChildren()) ? raw : nullptr;
    }
    // index is clamped to [0, numChildren].
    template <typename T>
    T* addChildAt(std::unique_ptr<T> child, int index) {
        T* raw = child.get();
        return insertChild(std::unique_ptr<DisplayObject>(std::move(child)), index) ? raw : nullptr;
    }
    // Moves an object that already lives in a tree (it is detached from its
    // current parent first); nullptr for an object without a parent.
    DisplayObject* addChild(DisplayObject* existing) { return addChildAt(existing, numChildren()); }
    DisplayObject* addChildAt(DisplayObject* existing, int index);

    // Takes a child out and hands over ownership.
    std::unique_ptr<DisplayObject> detachChild(DisplayObject* child);
    std::unique_ptr<DisplayObject> detachChildAt(int index);
    // Takes a child out and releases it (deferred while dispatching).
    void removeChild(DisplayObject* child);
    void removeChildAt(int index);
    // Removes and releases the children in [begin, end); end -1 means all.
    void removeChildren(int begin = 0, int end = -1);

    void setChildIndex(DisplayObject* child, int index);
    void swapChildren(DisplayObject* a, DisplayObject* b);
    void swapChildrenAt(int i, int j);
    // Stable sort of the children.
    void sortChildren(const std::function<bool(const DisplayObject&, const DisplayObject&)>& less);

    // Read access for iteration; do not hold across handlers.
    const std::vector<std::unique_ptr<DisplayObject>>& children() const { return children_; }

    // Children are drawn and touched only inside this rectangle (local
    // coordinates).
    const std::optional<Rect>& clipRect() const { return clipRect_; }
    void setClipRect(std::optional<Rect> r);

    Rect boundsUnder(const Matrix& m) const override;
    void render(Painter& painter) const override;

protected:
    DisplayObject* hitTestContent(Point local, HitMode mode) override;

private:
    bool insertChild(std::unique_ptr<DisplayObject> child, int index);
    std::unique_ptr<DisplayObject> takeChildAt(int index);

    std::vector<std::unique_ptr<DisplayObject>> children_;
    std::optional<Rect> clipRect_;
};

// A plain container for grouping.
class Sprite : public DisplayObjectContainer {
public:
    Sprite() = default;
};

}  // namespace plat
