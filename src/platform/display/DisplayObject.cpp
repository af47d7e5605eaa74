#include "platform/display/DisplayObject.h"

#include <cmath>
#include <vector>

#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Painter.h"
#include "platform/display/Stage.h"

namespace plat {

namespace {
int g_dispatchDepth = 0;
std::vector<std::unique_ptr<DisplayObject>>& graveyard() {
    static std::vector<std::unique_ptr<DisplayObject>> g;
    return g;
}
void flushGraveyard() {
    // Releasing may release more (destructors of views); loop until empty.
    while (!graveyard().empty() && g_dispatchDepth == 0) {
        auto batch = std::move(graveyard());
        graveyard().clear();
        batch.clear();
    }
}
}  // namespace

DisplayObject::DispatchScope::DispatchScope() { ++g_dispatchDepth; }
DisplayObject::DispatchScope::~DispatchScope() {
    if (--g_dispatchDepth == 0) flushGraveyard();
}
bool DisplayObject::dispatching() { return g_dispatchDepth > 0; }

void DisplayObject::releaseLater(std::unique_ptr<DisplayObject> object) {
    if (!object) return;
    if (g_dispatchDepth == 0) {
        object.reset();
        return;
    }
    graveyard().push_back(std::move(object));
}

DisplayObject::DisplayObject() : life_(std::make_shared<char>(0)) {}

DisplayObject::~DisplayObject() {
    life_.reset();
    releaseMaskLink();
}

void DisplayObject::releaseMaskLink() {
    if (DisplayObject* m = mask_.get()) --m->maskOfCount_;
    mask_.reset();
    ownedMask_.reset();
}

void DisplayObject::setX(float v) {
    x_ = v;
    transformDirty_ = true;
}
void DisplayObject::setY(float v) {
    y_ = v;
    transformDirty_ = true;
}
void DisplayObject::setPosition(float px, float py) {
    x_ = px;
    y_ = py;
    transformDirty_ = true;
}
void DisplayObject::setPivotX(float v) {
    pivotX_ = v;
    transformDirty_ = true;
}
void DisplayObject::setPivotY(float v) {
    pivotY_ = v;
    transformDirty_ = true;
}
void DisplayObject::setPivot(float px, float py) {
    pivotX_ = px;
    pivotY_ = py;
    transformDirty_ = true;
}
void DisplayObject::alignPivot(float fx, float fy) {
    Rect b = boundsUnder(Matrix{});
    setPivot(b.x + b.width * fx, b.y + b.height * fy);
}
void DisplayObject::setScaleX(float v) {
    scaleX_ = v;
    transformDirty_ = true;
}
void DisplayObject::setScaleY(float v) {
    scaleY_ = v;
    transformDirty_ = true;
}
void DisplayObject::setScale(float v) {
    scaleX_ = scaleY_ = v;
    transformDirty_ = true;
}
void DisplayObject::setRotation(float radians) {
    rotation_ = std::isfinite(radians) ? radians : 0;
    transformDirty_ = true;
}
void DisplayObject::setAlpha(float a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : (std::isnan(a) ? 1 : a)); }

float DisplayObject::width() const { return bounds().width; }
float DisplayObject::height() const { return bounds().height; }

void DisplayObject::setWidth(float w) {
    // Scale so the bounds get the width; an empty object cannot be sized.
    float actual = boundsUnder(Matrix{}).width;
    if (actual > 0 && std::isfinite(w)) setScaleX(w / actual * (scaleX_ < 0 ? -1.0f : 1.0f));
}
void DisplayObject::setHeight(float h) {
    float actual = boundsUnder(Matrix{}).height;
    if (actual > 0 && std::isfinite(h)) setScaleY(h / actual * (scaleY_ < 0 ? -1.0f : 1.0f));
}

DisplayObject* DisplayObject::mask() const {
    if (ownedMask_) return ownedMask_.get();
    return mask_.get();
}

void DisplayObject::setMask(DisplayObject* maskInTree) {
    if (maskInTree == this) return;
    if (maskInTree == mask()) return;
    releaseMaskLink();
    if (maskInTree) {
        mask_ = DisplayRef<DisplayObject>(maskInTree);
        ++maskInTree->maskOfCount_;
    }
}

void DisplayObject::setMask(std::unique_ptr<DisplayObject> ownedMask) {
    releaseMaskLink();
    if (ownedMask) {
        if (ownedMask->parent_) {
            // It lives in a tree already: link it, the tree keeps owning it.
            Logger::warning("DisplayObject: an owned mask must not have a parent");
            return;
        }
        mask_ = DisplayRef<DisplayObject>(ownedMask.get());
        ++ownedMask->maskOfCount_;
        ownedMask_ = std::move(ownedMask);
    }
}

void DisplayObject::clearMask() { releaseMaskLink(); }

DisplayObject* DisplayObject::root() {
    DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}
const DisplayObject* DisplayObject::root() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

Stage* DisplayObject::stage() const {
    const DisplayObject* r = root();
    return dynamic_cast<Stage*>(const_cast<DisplayObject*>(r));
}

std::unique_ptr<DisplayObject> DisplayObject::detach() {
    if (!parent_) return nullptr;
    return parent_->detachChild(this);
}

void DisplayObject::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

const Matrix& DisplayObject::transformationMatrix() const {
    if (transformDirty_) {
        float cs = 1, sn = 0;
        if (rotation_ != 0) {
            cs = std::cos(rotation_);
            sn = std::sin(rotation_);
        }
        float a = scaleX_ * cs, b = scaleX_ * sn, c = -scaleY_ * sn, d = scaleY_ * cs;
        matrix_ = {a, b, c, d, x_ - (a * pivotX_ + c * pivotY_), y_ - (b * pivotX_ + d * pivotY_)};
        transformDirty_ = false;
    }
    return matrix_;
}

namespace {
// Local -> the space the root sits in.
Matrix toRootSpace(const DisplayObject* o) {
    Matrix m;
    for (; o; o = o->parent()) m = m.then(o->transformationMatrix());
    return m;
}
}  // namespace

std::optional<Matrix> DisplayObject::transformationMatrixTo(const DisplayObject* target) const {
    if (target == this) return Matrix{};
    if (target == parent_ && parent_) return transformationMatrix();
    Matrix mine = toRootSpace(this);
    if (!target) return mine;
    if (target->root() != root()) return std::nullopt;
    return mine.then(toRootSpace(target).inverted());
}

std::optional<Rect> DisplayObject::boundsIn(const DisplayObject* target) const {
    auto m = transformationMatrixTo(target);
    if (!m) return std::nullopt;
    return boundsUnder(*m);
}

Rect DisplayObject::bounds() const { return boundsUnder(transformationMatrix()); }

std::optional<Rect> DisplayObject::stageBounds() const {
    Stage* s = stage();
    if (!s) return std::nullopt;
    return boundsIn(s);
}

Rect DisplayObject::boundsUnder(const Matrix& m) const {
    Point p = m.apply(0, 0);
    return {p.x, p.y, 0, 0};
}

Point DisplayObject::localToGlobal(Point local) const { return toRootSpace(this).apply(local); }
Point DisplayObject::globalToLocal(Point global) const { return toRootSpace(this).inverted().apply(global); }

DisplayObject* DisplayObject::hitTest(Point local, HitMode mode) {
    if (!visible_) return nullptr;
    if (mode == HitMode::Touch && !touchable_) return nullptr;
    if (DisplayObject* m = mask()) {
        // Owned masks lie in this object's space; masks in the tree in their own.
        // The mask's own visibility does not matter: it is never drawn itself.
        Point mp;
        if (ownedMask_) {
            mp = m->transformationMatrix().inverted().apply(local);
        } else {
            auto toMask = transformationMatrixTo(m);
            if (!toMask) return nullptr;
            mp = toMask->apply(local);
        }
        if (!m->hitTestContent(mp, HitMode::Shape)) return nullptr;
    }
    return hitTestContent(local, mode);
}

DisplayObject* DisplayObject::hitTestContent(Point local, HitMode) {
    Rect b = boundsUnder(Matrix{});
    return b.contains(local) ? this : nullptr;
}

void DisplayObject::render(Painter&) const {}

}  // namespace plat
