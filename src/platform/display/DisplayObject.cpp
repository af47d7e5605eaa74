/*
 * Holds the state of one node of the display tree and works out where it lies, what it covers and
 * whether a point hits it. Transform setters drop unchanged values, then mark the matrix dirty and
 * ask for a redraw, which climbs the parents until it reaches the stage or a hidden ancestor stops
 * it. The matrix is rebuilt on its next read. Masks add a second link between objects, counted on
 * the mask itself. The dispatch depth, the objects waiting for release and the live count are
 * shared by the whole process without a lock, so they belong to one thread.
 */
#include "platform/display/DisplayObject.h"

#include "platform/core/TypeName.h"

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
        // The batch is moved out first, so a destructor that queues another object adds to the
        // emptied list and not to the one being destroyed.
        auto batch = std::move(graveyard());
        graveyard().clear();
        batch.clear();
    }
}
}  // namespace

DisplayObject::DispatchScope::DispatchScope() { ++g_dispatchDepth; }
DisplayObject::DispatchScope::~DispatchScope() {
    // Only the outermost scope releases the waiting objects: closing an inner one takes the depth
    // from 2 to 1 and leaves them alone.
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

namespace {
std::size_t g_live = 0;
}

std::size_t DisplayObject::liveCount() { return g_live; }

DisplayObject::DisplayObject() : life_(std::make_shared<char>(0)) { ++g_live; }

DisplayObject::~DisplayObject() {
    --g_live;
    // The life token goes first, so weak links to this object have already expired while its mask
    // is being released.
    life_.reset();
    releaseMaskLink();
}

void DisplayObject::releaseMaskLink() {
    // The count is lowered through the weak link, which covers both kinds of mask; this must come
    // before an owned mask is destroyed below.
    if (DisplayObject* m = mask_.get()) --m->maskOfCount_;
    mask_.reset();
    if (ownedMask_) ownedMask_->maskHost_ = nullptr;
    ownedMask_.reset();
}

namespace {
// Changes to the same value draw nothing (layouts set many of those); NaN
// is never equal, so it always counts.
bool same(float a, float b) { return a == b; }
}  // namespace

void DisplayObject::setX(float v) {
    if (same(x_, v)) return;
    x_ = v;
    invalidateTransform();
}
void DisplayObject::setY(float v) {
    if (same(y_, v)) return;
    y_ = v;
    invalidateTransform();
}
void DisplayObject::setPosition(float px, float py) {
    if (same(x_, px) && same(y_, py)) return;
    x_ = px;
    y_ = py;
    invalidateTransform();
}
void DisplayObject::setPivotX(float v) {
    if (same(pivotX_, v)) return;
    pivotX_ = v;
    invalidateTransform();
}
void DisplayObject::setPivotY(float v) {
    if (same(pivotY_, v)) return;
    pivotY_ = v;
    invalidateTransform();
}
void DisplayObject::setPivot(float px, float py) {
    if (same(pivotX_, px) && same(pivotY_, py)) return;
    pivotX_ = px;
    pivotY_ = py;
    invalidateTransform();
}
void DisplayObject::alignPivot(float fx, float fy) {
    // Uses the untransformed bounds: content from x 10 with width 100 and a fraction of 0.5 puts
    // the pivot at 60. The position stays, so the object shifts on screen when the pivot changes.
    Rect b = boundsUnder(Matrix{});
    setPivot(b.x + b.width * fx, b.y + b.height * fy);
}
void DisplayObject::setScaleX(float v) {
    if (same(scaleX_, v)) return;
    scaleX_ = v;
    invalidateTransform();
}
void DisplayObject::setScaleY(float v) {
    if (same(scaleY_, v)) return;
    scaleY_ = v;
    invalidateTransform();
}
void DisplayObject::setScale(float v) {
    if (same(scaleX_, v) && same(scaleY_, v)) return;
    scaleX_ = scaleY_ = v;
    invalidateTransform();
}
void DisplayObject::setRotation(float radians) {
    // An infinite or NaN angle becomes 0, since its sine and cosine would spoil the matrix and
    // everything computed from it.
    const float r = std::isfinite(radians) ? radians : 0;
    if (same(rotation_, r)) return;
    rotation_ = r;
    invalidateTransform();
}
void DisplayObject::setAlpha(float a) {
    // Clamps to 0 to 1, so 1.5 becomes 1; NaN fails both comparisons and is turned into 1, fully
    // opaque.
    const float v = a < 0 ? 0 : (a > 1 ? 1 : (std::isnan(a) ? 1 : a));
    if (same(alpha_, v)) return;
    alpha_ = v;
    setRequiresRedraw();
}
void DisplayObject::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    // Shown or hidden, the picture changes (if the parents are shown).
    redrawThroughParents(false);
}
void DisplayObject::setBlendMode(BlendMode m) {
    if (m == blendMode_) return;
    blendMode_ = m;
    setRequiresRedraw();
}
void DisplayObject::setFilter(std::shared_ptr<FragmentFilter> f) {
    if (f == filter_) return;
    filter_ = std::move(f);
    setRequiresRedraw();
}

void DisplayObject::setRequiresRedraw() { redrawThroughParents(true); }

std::string DisplayObject::describe() const {
    std::string out;
    const DisplayObject* o = this;
    for (int depth = 0; o && depth < 3; ++depth, o = o->parent()) {
        if (depth) out += " in ";
        out += typeName(typeid(*o));
        if (!o->name().empty()) out += " '" + o->name() + "'";
    }
    return out;
}

// Climbs from this object to the stage and gives up at a hidden ancestor while visibility counts.
// setVisible passes false, because an object that was just hidden must still be redrawn away.
// Passing an ancestor that serves as a mask switches the visibility check off for those above it;
// stepping from an owned mask to its host switches it on again.
void DisplayObject::redrawThroughParents(bool selfCounts) {
    // A mask clips wherever it sits, so visibility up its own branch does
    // not decide; an owned mask reports through the object it clips.
    bool visibilityCounts = maskOfCount_ == 0;
    if (visibilityCounts && selfCounts && !visible_) return;
    DisplayObject* o = this;
    for (;;) {
        DisplayObject* up = o->parent_;
        if (!up && o->maskHost_) {
            up = o->maskHost_;
            visibilityCounts = true;
        }
        if (!up) break;
        if (visibilityCounts && !up->visible_) return;
        if (up->maskOfCount_ > 0) visibilityCounts = false;
        o = up;
    }
    if (o->isStage_) static_cast<Stage*>(o)->requireRedrawBy(*this);
}

float DisplayObject::width() const { return bounds().width; }
float DisplayObject::height() const { return bounds().height; }

void DisplayObject::setWidth(float w) {
    // Scale so the bounds get the width; an empty object cannot be sized.
    float actual = boundsUnder(Matrix{}).width;
    // The local width is free of scale, so the quotient is the new scale itself. The sign is kept
    // so that a mirrored object stays mirrored: local width 50, scale -1 and a wanted 100 give -2.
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
    // Setting the present mask again must stop here: if it is an owned one, the release below
    // would destroy it before it could be linked.
    if (maskInTree == mask()) return;
    releaseMaskLink();
    if (maskInTree) {
        mask_ = DisplayRef<DisplayObject>(maskInTree);
        ++maskInTree->maskOfCount_;
    }
    setRequiresRedraw();
}

void DisplayObject::setMask(std::unique_ptr<DisplayObject> ownedMask) {
    releaseMaskLink();
    if (ownedMask) {
        if (ownedMask->parent_) {
            // It lives in a tree already: link it, the tree keeps owning it.
            Logger::warning("DisplayObject: an owned mask must not have a parent");
            return;
        }
        // An owned mask fills both fields: mask_ carries the count, as for a mask in the tree, and
        // ownedMask_ keeps it alive. The host pointer lets its redraws reach the stage although it
        // has no parent.
        mask_ = DisplayRef<DisplayObject>(ownedMask.get());
        ++ownedMask->maskOfCount_;
        ownedMask->maskHost_ = this;
        ownedMask_ = std::move(ownedMask);
    }
    setRequiresRedraw();
}

void DisplayObject::clearMask() {
    if (!mask()) return;
    releaseMaskLink();
    setRequiresRedraw();
}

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
    return r->isStage_ ? static_cast<Stage*>(const_cast<DisplayObject*>(r)) : nullptr;
}

// The caller becomes the owner, so ignoring the result destroys the object at once, even during a
// dispatch.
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
        // The last two terms move the pivot onto the position. With scale 2, pivot (10, 5) and
        // position (100, 50) they are 80 and 40, and the pivot lands on 2 * 10 + 80 = 100 and 2 *
        // 5 + 40 = 50.
        matrix_ = {a, b, c, d, x_ - (a * pivotX_ + c * pivotY_), y_ - (b * pivotX_ + d * pivotY_)};
        transformDirty_ = false;
    }
    return matrix_;
}

namespace {
// Local -> the space the root sits in.
Matrix toRootSpace(const DisplayObject* o) {
    Matrix m;
    // Each step appends the next ancestor's transform, and the root's own one is included.
    for (; o; o = o->parent()) m = m.then(o->transformationMatrix());
    return m;
}
}  // namespace

std::optional<Matrix> DisplayObject::transformationMatrixTo(const DisplayObject* target) const {
    if (target == this) return Matrix{};
    if (target == parent_ && parent_) return transformationMatrix();
    Matrix mine = toRootSpace(this);
    if (!target) return mine;
    // Without a common root the two spaces have no relation, so there is no matrix to give.
    if (target->root() != root()) return std::nullopt;
    // Goes up to the root's space and back down into the target's by the inverse of its path.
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

// The base has no content, so its bounds are an empty rectangle at its transformed origin;
// subclasses with content override this.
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
            // The owned mask's transform leads from its space into this object's, so the inverse
            // takes the point the other way.
            mp = m->transformationMatrix().inverted().apply(local);
        } else {
            auto toMask = transformationMatrixTo(m);
            if (!toMask) return nullptr;
            mp = toMask->apply(local);
        }
        // Calls the content test directly, which passes over the mask's own visible and touchable
        // flags. A point outside the mask hits nothing here.
        if (!m->hitTestContent(mp, HitMode::Shape)) return nullptr;
    }
    return hitTestContent(local, mode);
}

// By default the whole local bounding box counts as the shape.
DisplayObject* DisplayObject::hitTestContent(Point local, HitMode) {
    Rect b = boundsUnder(Matrix{});
    return b.contains(local) ? this : nullptr;
}

void DisplayObject::render(Painter&) const {}

}  // namespace plat
