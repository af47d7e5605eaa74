#pragma once
// Layouts place the items of a group inside a view port. The group hands its
// items and the view port's bounds (explicit size or NaN to measure, limits,
// padding is the layout's own), the layout sizes and places the items and
// returns the content size. Layout settings and layout data notify `changed`
// so that the owning group lays out again on the next validation.

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/LifeToken.h"
#include "platform/core/Signal.h"
#include "platform/display/DisplayObject.h"
#include "platform/ui/Component.h"

namespace plat::ui {

enum class HorizontalAlign { Left, Center, Right, Justify };
enum class VerticalAlign { Top, Middle, Bottom, Justify };

struct ViewPortBounds {
    float x = 0;
    float y = 0;
    float explicitWidth = NaN;
    float explicitHeight = NaN;
    float minWidth = 0;
    float minHeight = 0;
    float maxWidth = Infinity;
    float maxHeight = Infinity;
};

struct LayoutResult {
    float contentWidth = 0;
    float contentHeight = 0;
    float viewPortWidth = 0;
    float viewPortHeight = 0;
};

// Per-item settings read by a layout. Objects of the layout data are shared,
// so that a tween may change one while the group watches it.
class LayoutData : public Trackable {
public:
    virtual ~LayoutData() = default;
    Signal<> changed;
};

// Share of the view port (0..100) for vertical, horizontal and anchor layouts.
class PercentLayoutData : public LayoutData {
public:
    float percentWidth() const { return percentWidth_; }
    float percentHeight() const { return percentHeight_; }
    void setPercentWidth(float v);
    void setPercentHeight(float v);

private:
    float percentWidth_ = NaN;
    float percentHeight_ = NaN;
};

// Edge offsets against the view port. A side that is NaN is not anchored;
// left and right together stretch the item, likewise top and bottom.
class AnchorLayoutData : public PercentLayoutData {
public:
    AnchorLayoutData() = default;
    AnchorLayoutData(float top, float right, float bottom, float left)
        : top_(top), right_(right), bottom_(bottom), left_(left) {}

    float top() const { return top_; }
    float right() const { return right_; }
    float bottom() const { return bottom_; }
    float left() const { return left_; }
    float horizontalCenter() const { return horizontalCenter_; }
    float verticalCenter() const { return verticalCenter_; }
    void setTop(float v);
    void setRight(float v);
    void setBottom(float v);
    void setLeft(float v);
    void setHorizontalCenter(float v);
    void setVerticalCenter(float v);

private:
    void set(float& field, float v);

    float top_ = NaN, right_ = NaN, bottom_ = NaN, left_ = NaN;
    float horizontalCenter_ = NaN, verticalCenter_ = NaN;
};

// Layout data of any display object: a component carries its own; plain
// objects are kept in a side table that forgets released objects.
LayoutData* layoutDataOf(const DisplayObject& object);
std::shared_ptr<LayoutData> sharedLayoutDataOf(const DisplayObject& object);
void setLayoutData(DisplayObject& object, std::shared_ptr<LayoutData> data);

struct Padding {
    float top = 0, right = 0, bottom = 0, left = 0;
    static Padding all(float v) { return {v, v, v, v}; }
    friend bool operator==(const Padding&, const Padding&) = default;
};

class Layout : public Trackable {
public:
    virtual ~Layout() = default;
    virtual LayoutResult layout(const std::vector<DisplayObject*>& items, const ViewPortBounds& bounds) = 0;

    Signal<> changed;

    const Padding& padding() const { return padding_; }
    void setPadding(const Padding& p);
    void setPadding(float all) { setPadding(Padding::all(all)); }
    void setPaddingTop(float v);
    void setPaddingRight(float v);
    void setPaddingBottom(float v);
    void setPaddingLeft(float v);

protected:
    template <typename T>
    void setField(T& field, const T& value) {
        if (field == value) return;
        field = value;
        changed.dispatch();
    }

    Padding padding_;
};

// Helpers shared by the layouts.
namespace layoututil {
// Validates a component so that its size is current, then reads the size.
float itemWidth(DisplayObject& o);
float itemHeight(DisplayObject& o);
// Puts the top-left of the item's bounds at (x, y) in the parent's space.
void place(DisplayObject& o, float x, float y);
void setItemWidth(DisplayObject& o, float w);
void setItemHeight(DisplayObject& o, float h);
float clampSize(float v, float lo, float hi);
}  // namespace layoututil

}  // namespace plat::ui
