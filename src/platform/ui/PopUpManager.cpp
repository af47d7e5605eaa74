/*
 * Shows pop-ups in a layer kept above the root's other children, with a second layer above that.
 * An entry ties a pop-up to its optional overlay and signal connections through references, while
 * the layer owns the objects. A pop-up can leave through removePopUp or by being taken from its
 * parent elsewhere; both paths end in forget, which drops the entry and its overlay. The removing_
 * flag tells the two apart. A root must be set before pop-ups are added.
 */
#include "platform/ui/PopUpManager.h"

#include <algorithm>

#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/ui/Component.h"

namespace plat::ui {

PopUpManager::PopUpManager(Runtime&) : overlayFactory_(&PopUpManager::defaultOverlay) {}

PopUpManager::~PopUpManager() = default;

PopUpManager& PopUpManager::instance() { return Runtime::current().service<PopUpManager>(); }

std::unique_ptr<DisplayObject> PopUpManager::defaultOverlay() { return colorOverlay(0x000000, 0.75f)(); }

PopUpManager::OverlayFactory PopUpManager::colorOverlay(uint32_t color, float alpha) {
    return [color, alpha]() -> std::unique_ptr<DisplayObject> {
        // The size is provisional: add stretches the overlay over the root through sizeOverlay.
        auto q = std::make_unique<Quad>(100, 100, color);
        q->setAlpha(alpha);
        return q;
    };
}

void PopUpManager::setRoot(DisplayObjectContainer* root) {
    if (root == root_.get()) return;
    // Pop-ups must go while the old layers are still known; after that the layer references are
    // reset so that ensureLayers builds new ones under the new root.
    removeAllPopUps(true);
    if (auto* l = popUpLayer_.get()) l->removeFromParent();
    if (auto* l = topLayer_.get()) l->removeFromParent();
    popUpLayer_.reset();
    topLayer_.reset();
    root_ = DisplayRef<DisplayObjectContainer>(root);
    stageResized_ = ScopedConnection{};
    // Only a Stage reports its size changes here; under another root, overlays and centred pop-ups
    // are not adjusted by themselves.
    if (auto* s = dynamic_cast<Stage*>(root)) stageResized_ = s->resized.add([this](float, float) { onRootResized(); });
}

void PopUpManager::ensureLayers() {
    DisplayObjectContainer* r = root_.get();
    if (!r) return;
    // A layer is made again when it is gone or has been moved to another parent, so code that
    // empties the root does not disable pop-ups.
    if (!popUpLayer_ || popUpLayer_->parent() != r) {
        auto layer = std::make_unique<Sprite>();
        layer->setName("popUpLayer");
        popUpLayer_ = DisplayRef<DisplayObjectContainer>(r->addChild(std::move(layer)));
    }
    if (!topLayer_ || topLayer_->parent() != r) {
        auto layer = std::make_unique<Sprite>();
        layer->setName("topLayer");
        topLayer_ = DisplayRef<DisplayObjectContainer>(r->addChild(std::move(layer)));
    }
}

void PopUpManager::raiseLayers() {
    ensureLayers();
    DisplayObjectContainer* r = root_.get();
    if (!r) return;
    // Whatever the screens added meanwhile stays below the pop-ups.
    r->setChildIndex(popUpLayer_.get(), r->numChildren() - 1);
    // The order matters: each call moves a layer to the end, so the top layer, moved last, ends
    // above the pop-ups.
    r->setChildIndex(topLayer_.get(), r->numChildren() - 1);
}

DisplayObjectContainer* PopUpManager::topLayer() {
    ensureLayers();
    return topLayer_.get();
}

float PopUpManager::rootWidth() const {
    DisplayObjectContainer* r = root_.get();
    if (auto* s = dynamic_cast<Stage*>(r)) return s->stageWidth();
    return r ? r->width() : 0;
}
float PopUpManager::rootHeight() const {
    DisplayObjectContainer* r = root_.get();
    if (auto* s = dynamic_cast<Stage*>(r)) return s->stageHeight();
    return r ? r->height() : 0;
}

void PopUpManager::sizeOverlay(DisplayObject& overlay) const {
    overlay.setPosition(0, 0);
    overlay.setWidth(rootWidth());
    overlay.setHeight(rootHeight());
}

bool PopUpManager::add(std::unique_ptr<DisplayObject> popUp, bool isModal, bool isCentered, OverlayFactory overlay) {
    if (!popUp) return false;
    if (!root_) {
        Logger::warning("PopUpManager: no root set; pop-up dropped");
        releaseLater(std::move(popUp));
        return false;
    }
    if (popUp->parent()) {
        Logger::warning("PopUpManager: a pop-up must not have a parent");
        return false;
    }
    raiseLayers();
    auto entry = std::make_unique<Entry>();
    entry->centered = isCentered;
    if (isModal) {
        // The overlay passed in wins over the manager's own factory. If no overlay results, the
        // pop-up is still shown, but hasModalPopUp does not count it.
        auto factory = overlay ? overlay : overlayFactory_;
        std::unique_ptr<DisplayObject> o = factory ? factory() : nullptr;
        if (o) {
            sizeOverlay(*o);
            entry->overlay = DisplayRef<DisplayObject>(popUpLayer_->addChild(std::move(o)));
        }
    }
    // Added after its overlay, so it lies above it, while the overlay covers the earlier pop-ups.
    DisplayObject* raw = popUpLayer_->addChild(std::move(popUp));
    entry->popUp = DisplayRef<DisplayObject>(raw);
    // A pop-up taken out by other means than this manager takes its overlay along.
    entry->connections += raw->removed.add([this, raw] {
        if (!removing_) forget(raw);
    });
    if (DisplayObject* o = entry->overlay.get()) {
        // An overlay taken away by other means than this manager would leave
        // its pop-up split from it: the pop-up goes too, once the handler
        // that took the overlay has returned.
        DisplayRef<DisplayObject> popUpRef(raw);
        entry->connections += o->removed.add([this, popUpRef] {
            if (removing_) return;
            Logger::warning("PopUpManager: a modal pop-up's overlay was taken away; the pop-up closes with it");
            if (!Runtime::hasCurrent()) return;
            // The removal is deferred, so the pop-up may be gone by the time it runs; the
            // reference then gives null and nothing happens.
            Runtime::current().defer([popUpRef] {
                if (auto* p = popUpRef.get(); p && Runtime::hasCurrent()) PopUpManager::instance().removePopUp(p);
            });
        });
    }
    if (isCentered) {
        if (auto* c = dynamic_cast<Component*>(raw)) {
            entry->connections += c->resized.add([this, raw] { centerPopUp(raw); });
        }
    }
    entries_.push_back(std::move(entry));
    // Centring comes before popUpAdded, so its handlers see the pop-up in place and already
    // listed.
    if (isCentered) centerPopUp(raw);
    popUpAdded.dispatch(*raw);
    return true;
}

void PopUpManager::centerPopUp(DisplayObject* popUp) {
    if (!popUp) return;
    // Applies pending size changes first, so that the bounds are current.
    if (auto* c = dynamic_cast<Component*>(popUp)) c->validate();
    Rect b = popUp->bounds();
    float x = (rootWidth() - b.width) / 2, y = (rootHeight() - b.height) / 2;
    // The bounds need not begin at the object's position, so it is shifted by the difference. In a
    // root 800 wide, bounds 200 wide should start at 300; if they start at 90 while x is 100, x
    // becomes 310.
    popUp->setPosition(popUp->x() + (x - b.x), popUp->y() + (y - b.y));
}

void PopUpManager::forget(const DisplayObject* popUp) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e->popUp.refersTo(popUp); });
    if (it == entries_.end()) return;
    // The entry leaves the list before any signal runs, so handlers no longer find the pop-up. Its
    // connections are cleared before the overlay is detached; otherwise taking the overlay away
    // would look like outside interference.
    std::unique_ptr<Entry> e = std::move(*it);
    entries_.erase(it);
    e->connections.clear();
    if (DisplayObject* o = e->overlay.get()) {
        if (auto* p = o->parent()) releaseLater(p->detachChild(o));
    }
    popUpRemoved.dispatch();
}

std::unique_ptr<DisplayObject> PopUpManager::removePopUp(DisplayObject* popUp, bool dispose) {
    if (!popUp || !isPopUp(popUp)) return nullptr;
    std::unique_ptr<DisplayObject> owned;
    // Keeps the pop-up's own removed handler from calling forget during the detach, as it is
    // called below. Without dispose the caller receives ownership; otherwise the object is
    // released later and nullptr is returned.
    removing_ = true;
    if (auto* p = popUp->parent()) owned = p->detachChild(popUp);
    removing_ = false;
    forget(popUp);
    if (dispose) {
        releaseLater(std::move(owned));
        return nullptr;
    }
    return owned;
}

void PopUpManager::removeAllPopUps(bool dispose) {
    // Works on a copy, because removePopUp erases from entries_ and signal handlers may remove
    // more. A pop-up gone in the meantime gives null and is skipped.
    std::vector<DisplayRef<DisplayObject>> all;
    for (auto& e : entries_) all.push_back(e->popUp);
    for (auto& ref : all) {
        if (DisplayObject* p = ref.get()) {
            auto owned = removePopUp(p, dispose);
            // Not disposing, nobody takes them: they go after the handler.
            if (owned) releaseLater(std::move(owned));
        }
    }
    // Entries whose pop-up was released behind the manager's back.
    for (auto& e : entries_) {
        e->connections.clear();
        if (DisplayObject* o = e->overlay.get())
            if (auto* p = o->parent()) releaseLater(p->detachChild(o));
    }
    entries_.clear();
}

bool PopUpManager::isPopUp(const DisplayObject* object) const {
    if (!object) return false;
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return e->popUp.refersTo(object) && !e->popUp.expired(); });
}

bool PopUpManager::hasModalPopUp() const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [](const auto& e) { return e->popUp.get() && e->overlay.get(); });
}

bool PopUpManager::isTopLevelPopUp(const DisplayObject* object) const {
    // Walks from the newest pop-up down and stops at the first overlay, which covers what lies
    // below. A pop-up's own overlay does not count against it, as the pop-up is compared first.
    // With a modal one above a plain one, only the modal one is top-level; the other way round,
    // both are.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if ((*it)->popUp.refersTo(object)) return true;
        if ((*it)->overlay) return false;
    }
    return false;
}

DisplayObject* PopUpManager::getPopUpByName(std::string_view name) const {
    // The newest comes first, so among pop-ups of the same name the topmost is found.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (DisplayObject* p = (*it)->popUp.get(); p && p->name() == name) return p;
    return nullptr;
}

int PopUpManager::popUpCount() const {
    int n = 0;
    for (auto& e : entries_)
        if (e->popUp.get()) ++n;
    return n;
}

void PopUpManager::onRootResized() {
    for (auto& e : entries_) {
        // Overlays are fitted to the new size, but only pop-ups added as centred are moved; others
        // keep their position.
        if (DisplayObject* o = e->overlay.get()) sizeOverlay(*o);
        if (e->centered) centerPopUp(e->popUp.get());
    }
}

}  // namespace plat::ui
