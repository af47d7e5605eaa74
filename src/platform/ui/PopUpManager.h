#pragma once
// Pop-ups above the screens: each on its own (modal ones over an overlay
// that takes the touches meant for what lies beneath; the two come and go
// together, never one without the other), optionally centred on
// the root and kept centred when it resizes, found by name, and removed one
// by one or all at once. Removing is safe from a pop-up's own handler: the
// pop-up leaves the tree at once and is released after the handler returns.
// Above the pop-ups lies a top layer for flights and banners.
//
// One manager per runtime; the application gives it the stage as its root.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Signal.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/DisplayRef.h"

namespace plat {
class Runtime;
}

namespace plat::ui {

class PopUpManager {
public:
    using OverlayFactory = std::function<std::unique_ptr<DisplayObject>()>;

    explicit PopUpManager(Runtime& runtime);
    ~PopUpManager();
    PopUpManager(const PopUpManager&) = delete;
    PopUpManager& operator=(const PopUpManager&) = delete;

    // The manager of the current runtime.
    static PopUpManager& instance();

    void setRoot(DisplayObjectContainer* root);
    DisplayObjectContainer* root() const { return root_.get(); }

    // The overlay made for modal pop-ups that bring no factory of their own
    // (black at alpha 0.75 unless the application sets another).
    void setOverlayFactory(OverlayFactory f) { overlayFactory_ = std::move(f); }
    static std::unique_ptr<DisplayObject> defaultOverlay();
    // A plain overlay of a colour and alpha, over the whole root.
    static OverlayFactory colorOverlay(uint32_t color, float alpha);

    template <typename T>
    T* addPopUp(std::unique_ptr<T> popUp, bool isModal = true, bool isCentered = true, OverlayFactory overlay = {}) {
        T* raw = popUp.get();
        return add(std::unique_ptr<DisplayObject>(std::move(popUp)), isModal, isCentered, std::move(overlay)) ? raw
                                                                                                              : nullptr;
    }
    // Releases the pop-up (disposing it) and its overlay; with dispose false
    // it is handed back instead. Nothing for an object that is no pop-up.
    std::unique_ptr<DisplayObject> removePopUp(DisplayObject* popUp, bool dispose = true);
    void removeAllPopUps(bool dispose = true);

    bool isPopUp(const DisplayObject* object) const;
    // A pop-up over an overlay is open: it holds the input meant for what
    // lies beneath it, the back key included.
    bool hasModalPopUp() const;
    // The pop-up is above every modal overlay.
    bool isTopLevelPopUp(const DisplayObject* object) const;
    DisplayObject* getPopUpByName(std::string_view name) const;
    int popUpCount() const;
    void centerPopUp(DisplayObject* popUp);

    // Above the pop-ups: tile flights, banners, drag avatars.
    DisplayObjectContainer* topLayer();

    Signal<DisplayObject&> popUpAdded;
    Signal<> popUpRemoved;

private:
    struct Entry {
        DisplayRef<DisplayObject> popUp;
        DisplayRef<DisplayObject> overlay;
        bool centered = false;
        ConnectionBag connections;
    };

    bool add(std::unique_ptr<DisplayObject> popUp, bool isModal, bool isCentered, OverlayFactory overlay);
    void ensureLayers();
    void raiseLayers();
    float rootWidth() const;
    float rootHeight() const;
    void sizeOverlay(DisplayObject& overlay) const;
    void forget(const DisplayObject* popUp);
    void onRootResized();

    DisplayRef<DisplayObjectContainer> root_;
    DisplayRef<DisplayObjectContainer> popUpLayer_;
    DisplayRef<DisplayObjectContainer> topLayer_;
    OverlayFactory overlayFactory_;
    std::vector<std::unique_ptr<Entry>> entries_;
    ScopedConnection stageResized_;
    bool removing_ = false;
};

}  // namespace plat::ui
