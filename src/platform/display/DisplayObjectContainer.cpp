/*
 * Keeps an ordered, owned list of child objects whose event handlers may change the tree while it
 * is being changed. Adding goes through insertChild, which links the child first and dispatches
 * afterwards; taking out goes through takeChildAt, which dispatches first and unlinks afterwards,
 * so handlers of both see the child in place. After each dispatch the code checks weak references
 * and looks positions up again rather than relying on what held before. Drawing walks the list
 * from first to last, hit testing from last to first.
 */
#include "platform/display/DisplayObjectContainer.h"

#include <algorithm>

#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/display/Painter.h"

namespace plat {

namespace {
// Lists the object before its children, so a parent hears a stage event before its descendants do.
void collectSubtree(DisplayObject* o, std::vector<DisplayRef<DisplayObject>>& out) {
    out.emplace_back(o);
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(o))
        for (auto& ch : c->children()) collectSubtree(ch.get(), out);
}

enum class StageEvent { Added, Removed };
// Works on a snapshot of weak references: objects that handlers add during the loop are not
// visited, and released ones read as null and are skipped.
void broadcastStage(DisplayObject* top, StageEvent ev) {
    std::vector<DisplayRef<DisplayObject>> all;
    collectSubtree(top, all);
    for (auto& ref : all) {
        DisplayObject* o = ref.get();
        if (!o) continue;
        // A handler may have moved the object meanwhile; only tell it what is true.
        bool on = o->isOnStage();
        if (ev == StageEvent::Added && on) o->addedToStage.dispatch();
        // Removal is announced before the unlinking, so an object that is about to leave still
        // counts as on stage here.
        if (ev == StageEvent::Removed && on) o->removedFromStage.dispatch();
    }
}
}  // namespace

DisplayObjectContainer::DisplayObjectContainer() { isContainer_ = true; }

DisplayObjectContainer::~DisplayObjectContainer() {
    // Children go first, without events: nothing may run into a half-released tree.
    for (auto& c : children_) c->setParent(nullptr);
    // By now no child has a parent pointer left, so a child's destructor cannot reach this
    // container through parent().
    children_.clear();
}

DisplayObject* DisplayObjectContainer::getChildAt(int index) const {
    int n = numChildren();
    // With 3 children, -1 becomes 2 and -3 becomes 0, while -4 becomes -1 and gives nullptr.
    if (index < 0) index += n;
    if (index < 0 || index >= n) return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

// Searches direct children only; of several with the same name, the first in drawing order wins.
DisplayObject* DisplayObjectContainer::getChildByName(std::string_view childName) const {
    for (auto& c : children_)
        if (c->name() == childName) return c.get();
    return nullptr;
}

// Compares addresses and never reads through child, so takeChildAt may ask about one that a
// handler has released.
int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

// Climbs from the object to its root, so the cost depends on depth and not on the size of this
// subtree.
bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    for (const DisplayObject* o = object; o; o = o->parent())
        if (o == this) return true;
    return false;
}

bool DisplayObjectContainer::insertChild(std::unique_ptr<DisplayObject> child, int index) {
    if (!child) return false;
    if (child->parent()) {
        // Someone else owns it already; taking it too would free it twice.
        Logger::error("DisplayObjectContainer: child already has a parent");
        (void)child.release();
        return false;
    }
    auto* asContainer = dynamic_cast<DisplayObjectContainer*>(child.get());
    if (child.get() == this || (asContainer && asContainer->contains(this))) {
        Logger::error("DisplayObjectContainer: adding an ancestor as a child is refused");
        // It holds this container, which the caller is still using: keep it
        // until the current callback is over (for good without a loop).
        static std::vector<std::unique_ptr<DisplayObject>> orphans;
        orphans.push_back(std::move(child));
        if (Runtime::hasCurrent()) {
            Runtime::current().defer([] {
                // Emptying the shared list before the objects die lets a destructor add to it
                // again. One run frees everything collected so far; later runs may find nothing.
                auto doomed = std::move(orphans);
                orphans.clear();
            });
        }
        return false;
    }
    // Must come before the iterator arithmetic below. With 3 children, 10 becomes 3 (on top) and
    // -1 becomes 0; a negative index does not count from the end here.
    index = std::clamp(index, 0, numChildren());
    DisplayObject* raw = child.get();
    children_.insert(children_.begin() + index, std::move(child));
    raw->setParent(this);
    raw->setRequiresRedraw();
    // A handler of added may detach the object and destroy it; the reference then reads as null
    // and raw is not touched again.
    DisplayRef<DisplayObject> ref(raw);
    DispatchScope scope;
    raw->added.dispatch();
    if (ref && raw->isOnStage()) broadcastStage(raw, StageEvent::Added);
    // True says that the child was linked, not that it is still here: a handler may have moved it
    // since.
    return true;
}

DisplayObject* DisplayObjectContainer::addChildAt(DisplayObject* existing, int index) {
    if (!existing) return nullptr;
    // An object that is already here is only reordered, without any tree events.
    if (existing->parent() == this) {
        setChildIndex(existing, index);
        return existing;
    }
    if (!existing->parent()) {
        Logger::error("DisplayObjectContainer: an object without a parent must be added by ownership");
        return nullptr;
    }
    // Checked before detaching, although insertChild checks too: a refusal at this point leaves
    // the object in its old place.
    auto* asContainer = dynamic_cast<DisplayObjectContainer*>(existing);
    if (asContainer && asContainer->contains(this)) {
        Logger::error("DisplayObjectContainer: adding an ancestor as a child is refused");
        return nullptr;
    }
    DisplayRef<DisplayObject> ref(existing);
    auto owned = existing->detach();
    if (!owned) return nullptr;
    return insertChild(std::move(owned), index) ? existing : nullptr;
}

// Accepts negative indices through getChildAt. Returns nullptr if there is no such child or if a
// handler took it away first.
std::unique_ptr<DisplayObject> DisplayObjectContainer::takeChildAt(int index) {
    DisplayObject* child = getChildAt(index);
    if (!child) return nullptr;
    DisplayRef<DisplayObject> ref(child);
    {
        // Events first, while the child can still see the tree it leaves.
        DispatchScope scope;
        child->removed.dispatch();
        if (ref && child->isOnStage()) broadcastStage(child, StageEvent::Removed);
    }
    // Handlers may have changed the list: a child that was at 2 is at 1 once a handler has removed
    // the one at 0.
    int at = getChildIndex(child);
    if (!ref || at < 0) return nullptr;  // a handler took it elsewhere
    child->setRequiresRedraw();  // while it still shows where it was
    auto owned = std::move(children_[static_cast<std::size_t>(at)]);
    // The move left a null pointer in the list, and the walks over children_ do not check for
    // null, so the slot goes at once.
    children_.erase(children_.begin() + at);
    owned->setParent(nullptr);
    return owned;
}

std::unique_ptr<DisplayObject> DisplayObjectContainer::detachChild(DisplayObject* child) {
    int i = getChildIndex(child);
    return i < 0 ? nullptr : takeChildAt(i);
}

std::unique_ptr<DisplayObject> DisplayObjectContainer::detachChildAt(int index) {
    // Negative indices stop here, so -1 detaches nothing instead of the last child.
    if (index < 0 || index >= numChildren()) return nullptr;
    return takeChildAt(index);
}

void DisplayObjectContainer::removeChild(DisplayObject* child) { releaseLater(detachChild(child)); }

void DisplayObjectContainer::removeChildAt(int index) { releaseLater(detachChildAt(index)); }

void DisplayObjectContainer::removeChildren(int begin, int end) {
    // With 5 children, (1, 3) removes those at 1 and 2, and (1, -1) removes all but the first. If
    // begin is not below end, nothing happens.
    if (end < 0 || end > numChildren()) end = numChildren();
    begin = std::max(begin, 0);
    // Collect first: handlers of the removal events may change the list.
    std::vector<DisplayRef<DisplayObject>> doomed;
    for (int i = begin; i < end; ++i) doomed.emplace_back(children_[static_cast<std::size_t>(i)].get());
    // One scope around the whole loop keeps releases waiting until the last child has been dealt
    // with.
    DispatchScope scope;
    for (auto& r : doomed)
        if (DisplayObject* o = r.get(); o && o->parent() == this) removeChild(o);
}

// The index is the final position, counted after the child has been lifted out: moving A to 2 in
// A, B, C gives B, C, A.
void DisplayObjectContainer::setChildIndex(DisplayObject* child, int index) {
    int from = getChildIndex(child);
    if (from < 0) return;
    // The upper limit cannot fall below 0, because finding the child proved that the list is not
    // empty.
    index = std::clamp(index, 0, numChildren() - 1);
    if (from == index) return;
    auto owned = std::move(children_[static_cast<std::size_t>(from)]);
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + index, std::move(owned));
    child->setRequiresRedraw();
}

void DisplayObjectContainer::swapChildren(DisplayObject* a, DisplayObject* b) {
    int i = getChildIndex(a), j = getChildIndex(b);
    if (i >= 0 && j >= 0) swapChildrenAt(i, j);
}

void DisplayObjectContainer::swapChildrenAt(int i, int j) {
    int n = numChildren();
    if (i < 0 || j < 0 || i >= n || j >= n || i == j) return;
    std::swap(children_[static_cast<std::size_t>(i)], children_[static_cast<std::size_t>(j)]);
    setRequiresRedraw();
}

// less must be a strict weak ordering and must not touch the child list, whose pointers are being
// moved around during the sort.
void DisplayObjectContainer::sortChildren(
    const std::function<bool(const DisplayObject&, const DisplayObject&)>& less) {
    std::stable_sort(children_.begin(), children_.end(),
                     [&](const std::unique_ptr<DisplayObject>& a, const std::unique_ptr<DisplayObject>& b) {
                         return less(*a, *b);
                     });
    setRequiresRedraw();
}

void DisplayObjectContainer::setClipRect(std::optional<Rect> r) {
    if (r == clipRect_) return;
    clipRect_ = r;
    setRequiresRedraw();
}

Rect DisplayObjectContainer::boundsUnder(const Matrix& m) const {
    bool any = false;
    Rect r;
    for (auto& c : children_) {
        if (c->isMask()) continue;
        Rect cb = c->boundsUnder(c->transformationMatrix().then(m));
        // The first child replaces r instead of being united with it; the zero rectangle would
        // pull the origin into the bounds.
        r = any ? r.united(cb) : cb;
        any = true;
    }
    if (!any) return DisplayObject::boundsUnder(m);
    if (clipRect_) {
        // Under a rotation this is the box around the turned clip rectangle, so the result may be
        // larger than what is visible.
        Rect clip = m.transformRect(*clipRect_);
        Rect in = r.intersection(clip);
        // Keeps the clip's position with zero size, so that a parent uniting this with other
        // bounds is not drawn towards the origin.
        if (in.isEmpty()) return {clip.x, clip.y, 0, 0};
        return in;
    }
    return r;
}

void DisplayObjectContainer::render(Painter& painter) const {
    for (auto& c : children_) painter.drawObject(*c);
}

DisplayObject* DisplayObjectContainer::hitTestContent(Point local, HitMode mode) {
    if (clipRect_ && !clipRect_->contains(local)) return nullptr;
    // The last child is drawn on top, so it gets the first chance to take the hit.
    for (int i = numChildren() - 1; i >= 0; --i) {
        DisplayObject* c = children_[static_cast<std::size_t>(i)].get();
        if (c->isMask()) continue;
        const Matrix& m = c->transformationMatrix();
        // inverted() gives the identity for a singular matrix, which would test a child of zero
        // scale at the wrong place.
        if (!m.invertible()) continue;
        // The point moves into the child's own coordinates: for a child placed at (10, 0), (15, 5)
        // becomes (5, 5).
        if (DisplayObject* hit = c->hitTest(m.inverted().apply(local), mode)) return hit;
    }
    return nullptr;
}

}  // namespace plat
