/*
 * Keeps one live screen, and for the covered ones just their ids and saved properties. The
 * navigation calls rearrange stack_ and hand over to show, which ends a running slide, builds and
 * sizes the new screen, makes it active_ and then drops the old one at once or slides both. During
 * a slide the old screen lives on in outgoing_ until finishTransition detaches it. An empty root
 * id is the exception: it leaves no screen at all.
 */
#include "platform/ui/StackScreenNavigator.h"

#include "platform/anim/Juggler.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"

namespace plat::ui {

StackScreenNavigator::StackScreenNavigator() = default;
StackScreenNavigator::~StackScreenNavigator() = default;

// Registering an id again replaces its item for later showings; a screen already made from it is
// not touched.
void StackScreenNavigator::addScreen(const std::string& id, StackScreenNavigatorItem item) {
    items_[id] = std::move(item);
}

void StackScreenNavigator::removeScreen(const std::string& id) { items_.erase(id); }

// The pointer leads into items_ and stays valid until that id is removed.
StackScreenNavigatorItem* StackScreenNavigator::getScreen(const std::string& id) {
    auto it = items_.find(id);
    return it == items_.end() ? nullptr : &it->second;
}

const std::string& StackScreenNavigator::rootScreenID() const { return stack_.empty() ? activeId_ : stack_.front().id; }

void StackScreenNavigator::setRootScreenID(const std::string& id) {
    stack_.clear();
    if (id.empty()) {
        // Ends a running slide first, so that the outgoing screen goes as well as the active one.
        finishTransition();
        if (DisplayObject* a = active_.get()) ui::releaseLater(detachChild(a));
        active_.reset();
        activeId_.clear();
        change.dispatch();
        return;
    }
    show(id, {}, Transition::none());
}

DisplayObject* StackScreenNavigator::pushScreen(const std::string& id, PropertyMap saved, Transition t) {
    if (!hasScreen(id)) {
        Logger::warning("StackScreenNavigator: no screen registered as " + id);
        return nullptr;
    }
    // With nothing shown there is no screen to cover, so the first push adds no entry and its
    // screen becomes the root.
    if (active_) stack_.push_back({activeId_, std::move(saved)});
    DisplayObject* s = show(id, {}, t);
    // show gives nullptr before it touches active_, so the previous screen is still up and the
    // entry just added for it has to come off again.
    if (!s && active_) stack_.pop_back();
    return s;
}

DisplayObject* StackScreenNavigator::replaceScreen(const std::string& id, Transition t) {
    if (!hasScreen(id)) {
        Logger::warning("StackScreenNavigator: no screen registered as " + id);
        return nullptr;
    }
    return show(id, {}, t);
}

DisplayObject* StackScreenNavigator::popScreen(Transition t) {
    if (stack_.empty()) return nullptr;
    // Moved out of the stack before show runs, because show reads the saved properties by
    // reference and dispatches change, whose listeners may alter stack_.
    Entry e = std::move(stack_.back());
    stack_.pop_back();
    return show(e.id, e.saved, t);
}

DisplayObject* StackScreenNavigator::popToRootScreen(Transition t) {
    if (stack_.empty()) return nullptr;
    // The front entry is the root. The entries between it and the shown screen are dropped without
    // their screens being made.
    Entry root = std::move(stack_.front());
    stack_.clear();
    return show(root.id, root.saved, t);
}

DisplayObject* StackScreenNavigator::popToRootScreenAndReplace(const std::string& id, Transition t) {
    if (!hasScreen(id)) {
        Logger::warning("StackScreenNavigator: no screen registered as " + id);
        return nullptr;
    }
    stack_.clear();
    return show(id, {}, t);
}

void StackScreenNavigator::sizeScreen(DisplayObject& screen) {
    if (actualWidth() <= 0 && actualHeight() <= 0) return;
    // Plain display objects keep their own size; the navigator's size is passed on to components.
    if (auto* c = dynamic_cast<Component*>(&screen)) c->setSize(actualWidth(), actualHeight());
}

DisplayObject* StackScreenNavigator::show(const std::string& id, const PropertyMap& extra, Transition t) {
    auto it = items_.find(id);
    if (it == items_.end() || !it->second.factory) {
        Logger::warning("StackScreenNavigator: no screen registered as " + id);
        return nullptr;
    }
    // Settles the previous slide before outgoing_ and transitionAnim_ are used again, so no more
    // than one slide runs at a time.
    finishTransition();
    std::unique_ptr<DisplayObject> screen = it->second.factory();
    if (!screen) {
        Logger::warning("StackScreenNavigator: the factory of " + id + " made nothing");
        return nullptr;
    }
    // Properties first: the screen reads them when it initialises.
    for (auto& [name, set] : it->second.properties)
        if (set) set(*screen);
    // Saved properties are applied after the registered ones, so they win where both set the same
    // thing.
    for (auto& [name, set] : extra)
        if (set) set(*screen);
    sizeScreen(*screen);

    DisplayRef<DisplayObject> old = active_;
    DisplayObject* shown = addChild(std::move(screen));
    active_ = DisplayRef<DisplayObject>(shown);
    activeId_ = id;

    const float W = actualWidth(), H = actualHeight();
    DisplayObject* oldScreen = old.get();
    // With no old screen, no duration or no runtime, the change happens at once and outgoing_
    // stays empty.
    if (t.kind == TransitionKind::None || t.duration <= 0 || !oldScreen || !Runtime::hasCurrent()) {
        if (oldScreen) ui::releaseLater(detachChild(oldScreen));
        change.dispatch();
        if (Runtime::hasCurrent()) {
            // By the time the deferred call runs the navigator may be gone, so it holds a
            // DisplayRef and checks it instead of capturing this.
            DisplayRef<StackScreenNavigator> self(this);
            Runtime::current().defer([self] {
                if (auto* n = self.get()) n->transitionComplete.dispatch();
            });
        }
        return shown;
    }

    outgoing_ = old;
    float newFromX = 0, newFromY = 0, oldToX = 0, oldToY = 0;
    switch (t.kind) {
        // The new screen starts one full width or height away and the old one leaves by the same
        // amount, so they move edge to edge. With W 800 and p 0.25, SlideLeft puts the new screen
        // at 600 and the old one at -200.
        case TransitionKind::SlideLeft: newFromX = W, oldToX = -W; break;
        case TransitionKind::SlideRight: newFromX = -W, oldToX = W; break;
        case TransitionKind::SlideUp: newFromY = H, oldToY = -H; break;
        case TransitionKind::SlideDown: newFromY = -H, oldToY = H; break;
        case TransitionKind::None: break;
    }
    shown->setPosition(newFromX, newFromY);
    DisplayRef<DisplayObject> in(shown), out(old);
    auto tween = Juggler::main().tween(t.duration, t.ease);
    tween->target(*this).fromTo(
        "progress",
        [in, out, newFromX, newFromY, oldToX, oldToY](float p) {
            // Both ends are looked up on every step, since either screen may have gone during the
            // slide.
            if (auto* s = in.get()) s->setPosition(newFromX * (1 - p), newFromY * (1 - p));
            if (auto* s = out.get()) s->setPosition(oldToX * p, oldToY * p);
        },
        0, 1);
    tween->onComplete([this] {
        finishTransition();
        transitionComplete.dispatch();
    });
    transitionAnim_ = ScopedAnim(tween->handle());
    change.dispatch();
    return shown;
}

// Can be called with no slide running: the active screen is then just put at the origin. Ending a
// slide early jumps it to its final state.
void StackScreenNavigator::finishTransition() {
    transitionAnim_.kill();
    if (DisplayObject* a = active_.get()) a->setPosition(0, 0);
    if (DisplayObject* o = outgoing_.get()) {
        // Cleared before the detaching, so isTransitionActive is already false while the old
        // screen is removed.
        outgoing_.reset();
        ui::releaseLater(detachChild(o));
    }
    outgoing_.reset();
}

void StackScreenNavigator::draw() {
    float w = actualWidth(), h = actualHeight();
    // A dimension the owner has not set is taken from the active screen, which must be validated
    // before its size is read.
    if (needsWidth() || needsHeight()) {
        DisplayObject* a = active_.get();
        if (auto* c = dynamic_cast<Component*>(a)) c->validate();
        if (needsWidth()) w = a ? a->width() : 0;
        if (needsHeight()) h = a ? a->height() : 0;
    }
    saveMeasurements(w, h);
    // Once a dimension is given, the size goes to both screens, so a resize during a slide reaches
    // the outgoing one too.
    if (!needsWidth() || !needsHeight()) {
        for (DisplayObject* s : {active_.get(), outgoing_.get()})
            if (s) sizeScreen(*s);
    }
}

void StackScreenNavigator::onDispose() {
    transitionAnim_.kill();
    stack_.clear();
}

}  // namespace plat::ui
