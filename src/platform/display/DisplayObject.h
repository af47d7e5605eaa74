#pragma once
// The base of everything in the display tree. A parent owns its children
// (std::unique_ptr); a child keeps a plain back-pointer. Objects in the tree
// are neither copied nor moved. Observers hold a DisplayRef (weak link).
//
// Coordinates: y grows downwards; rotation is in radians, clockwise on
// screen; the transform is pivot, then scale, then rotation, then position.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/LifeToken.h"
#include "platform/core/Signal.h"
#include "platform/display/BlendMode.h"
#include "platform/display/DisplayRef.h"
#include "platform/display/Geometry.h"

namespace plat {

class DisplayObjectContainer;
class Stage;
class Painter;
class FragmentFilter;
class TouchEvent;

enum class HitMode {
    Touch,  // respects visible and touchable
    Shape,  // the drawn shape only (masks): respects visible, ignores touchable
};

class DisplayObject {
public:
    DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;
    virtual ~DisplayObject();

    // --- transform -------------------------------------------------------
    float x() const { return x_; }
    float y() const { return y_; }
    void setX(float v);
    void setY(float v);
    void setPosition(float px, float py);
    float pivotX() const { return pivotX_; }
    float pivotY() const { return pivotY_; }
    void setPivotX(float v);
    void setPivotY(float v);
    void setPivot(float px, float py);
    // Puts the pivot at a fraction of the local bounds (0.5, 0.5: centre).
    void alignPivot(float fx = 0.5f, float fy = 0.5f);
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setScaleX(float v);
    void setScaleY(float v);
    void setScale(float v);
    float rotation() const { return rotation_; }
    void setRotation(float radians);

    // Size of the bounds in the parent's space; setting it scales the object
    // (objects with a size of their own, like text fields, override this).
    virtual float width() const;
    virtual float height() const;
    virtual void setWidth(float w);
    virtual void setHeight(float h);

    // --- appearance ------------------------------------------------------
    float alpha() const { return alpha_; }
    void setAlpha(float a);
    bool visible() const { return visible_; }
    void setVisible(bool v);
    bool touchable() const { return touchable_; }
    void setTouchable(bool t) { touchable_ = t; }
    const std::string& name() const { return name_; }
    // Its type and name and those of its first parents, for logs:
    // "okey::CircleLoader in okey::GameClock 'clock' in plat::Sprite".
    std::string describe() const;
    void setName(std::string n) { name_ = std::move(n); }
    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode m);
    const std::shared_ptr<FragmentFilter>& filter() const { return filter_; }
    void setFilter(std::shared_ptr<FragmentFilter> f);

    // The mask clips this object through the stencil and is itself not
    // drawn. A mask that lives elsewhere in the tree is placed by its own
    // transform; an owned mask (not in any tree) lies in this object's space.
    DisplayObject* mask() const;
    void setMask(DisplayObject* maskInTree);
    void setMask(std::unique_ptr<DisplayObject> ownedMask);
    void clearMask();
    bool isMask() const { return maskOfCount_ > 0; }

    // --- tree --------------------------------------------------------------
    DisplayObjectContainer* parent() const { return parent_; }
    // The topmost ancestor (this object when it has no parent).
    DisplayObject* root();
    const DisplayObject* root() const;
    // The stage this object is on, or nullptr.
    Stage* stage() const;
    bool isOnStage() const { return stage() != nullptr; }
    // Detaches from the parent and hands over ownership (nullptr without one).
    std::unique_ptr<DisplayObject> detach();
    // Detaches from the parent and releases the object (deferred while events
    // are being dispatched, so a handler may remove its own object).
    void removeFromParent();

    // --- geometry ----------------------------------------------------------
    // Local -> parent transform.
    const Matrix& transformationMatrix() const;
    // Local -> space of `target`; nullptr target means the space the root sits
    // in (the stage's space when on the stage). Nothing when the two objects
    // are not in one tree.
    std::optional<Matrix> transformationMatrixTo(const DisplayObject* target) const;
    // Bounds in the space of `target` (nullptr: see above).
    std::optional<Rect> boundsIn(const DisplayObject* target) const;
    // Bounds in the parent's space (in its own space without a parent).
    Rect bounds() const;
    // Bounds in stage coordinates; nothing when the object is not on a stage.
    std::optional<Rect> stageBounds() const;
    // Bounds of the content (local coordinates) transformed by m.
    virtual Rect boundsUnder(const Matrix& m) const;
    Point localToGlobal(Point local) const;
    Point globalToLocal(Point global) const;

    // The topmost object under a point given in local coordinates, or
    // nullptr. Invisible and (in Touch mode) untouchable objects take none;
    // transparent ones (alpha 0) do.
    DisplayObject* hitTest(Point local, HitMode mode = HitMode::Touch);

    // --- drawing -------------------------------------------------------------
    // Emits this object's own content (its transform is already applied).
    virtual void render(Painter& painter) const;
    // What this object shows changed: the stage it is on draws again. A
    // change inside a hidden branch draws nothing (masks clip wherever they
    // are, so theirs always counts). Every setter calls this; subclasses call
    // it for changes of their own content.
    void setRequiresRedraw();

    // --- events --------------------------------------------------------------
    Signal<> added;             // put into a container
    Signal<> removed;           // taken out of its container
    Signal<> addedToStage;      // this object (or an ancestor) joined the stage
    Signal<> removedFromStage;  // left the stage
    Signal<int64_t> enterFrame;  // every frame while on the stage, with dt ms
    Signal<TouchEvent&> touch;   // touches on this object or its descendants

    // Weak-link support: expires when the object is released.
    std::weak_ptr<void> lifeToken() const { return life_; }
    LifeLink lifeLink() const { return LifeLink(std::weak_ptr<const void>(life_)); }

    // Released objects wait here while events are being dispatched.
    static void releaseLater(std::unique_ptr<DisplayObject> object);
    // Dispatch scopes: while one is open, releases are deferred.
    struct DispatchScope {
        DispatchScope();
        ~DispatchScope();
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;
    };
    static bool dispatching();
    // Display objects alive in the process: what a screen leaves behind after
    // it is gone shows here.
    static std::size_t liveCount();

protected:
    // Shape test in local coordinates, flags already checked.
    virtual DisplayObject* hitTestContent(Point local, HitMode mode);
    // Tells the object its transform or content changed.
    void invalidateTransform() {
        transformDirty_ = true;
        setRequiresRedraw();
    }
    // Only the stage sets this; it ends the walk of setRequiresRedraw.
    void markAsStage() { isStage_ = true; }

private:
    friend class DisplayObjectContainer;
    friend class Painter;
    void setParent(DisplayObjectContainer* p) { parent_ = p; }
    void releaseMaskLink();
    // Walks up to the stage; `selfCounts`: this object's own visibility decides.
    void redrawThroughParents(bool selfCounts);

    float x_ = 0, y_ = 0;
    float pivotX_ = 0, pivotY_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    float alpha_ = 1;
    bool visible_ = true;
    bool touchable_ = true;
    BlendMode blendMode_ = BlendMode::Auto;
    std::string name_;
    std::shared_ptr<FragmentFilter> filter_;
    DisplayRef<DisplayObject> mask_;
    std::unique_ptr<DisplayObject> ownedMask_;
    int maskOfCount_ = 0;
    DisplayObject* maskHost_ = nullptr;  // the object that owns this as its mask
    DisplayObjectContainer* parent_ = nullptr;
    bool isStage_ = false;
    bool isContainer_ = false;  // spares the painter a cast per object
    mutable Matrix matrix_;
    mutable bool transformDirty_ = true;
    std::shared_ptr<char> life_;
};

}  // namespace plat
