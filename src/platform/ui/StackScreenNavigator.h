#pragma once
// A stack of screens registered by id. Each id has a factory and properties
// set on every new instance before it initialises. One screen is shown at a
// time; a covered screen is released and made anew from its item when it
// comes back, with the properties saved when the screen above was pushed.
// Setting the root always empties the stack and shows a new instance, even
// for the id already shown. Changes slide (left, right, up, down) or happen
// at once; transitionComplete fires when one has ended, also after an
// immediate change (on the next loop turn). Navigators nest: a navigator can
// be a screen of another.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animatable.h"
#include "platform/anim/Easing.h"
#include "platform/ui/Component.h"

namespace plat::ui {

// Named settings applied to a new screen instance; a later entry of the
// same name replaces an earlier one.
using PropertyMap = std::map<std::string, std::function<void(DisplayObject&)>>;

struct StackScreenNavigatorItem {
    std::function<std::unique_ptr<DisplayObject>()> factory;
    PropertyMap properties;
};

enum class TransitionKind { None, SlideLeft, SlideRight, SlideUp, SlideDown };

struct Transition {
    TransitionKind kind = TransitionKind::None;
    double duration = 0.5;
    Ease ease = Ease::QuadOut;

    static Transition none() { return {}; }
    static Transition slideLeft(double d = 0.5) { return {TransitionKind::SlideLeft, d}; }
    static Transition slideRight(double d = 0.5) { return {TransitionKind::SlideRight, d}; }
    static Transition slideUp(double d = 0.5) { return {TransitionKind::SlideUp, d}; }
    static Transition slideDown(double d = 0.5) { return {TransitionKind::SlideDown, d}; }
};

class StackScreenNavigator : public Component {
public:
    StackScreenNavigator();
    ~StackScreenNavigator() override;

    void addScreen(const std::string& id, StackScreenNavigatorItem item);
    void removeScreen(const std::string& id);
    bool hasScreen(const std::string& id) const { return items_.count(id) > 0; }
    StackScreenNavigatorItem* getScreen(const std::string& id);

    const std::string& rootScreenID() const;
    void setRootScreenID(const std::string& id);

    // Each returns the new screen, or nullptr when nothing changed.
    DisplayObject* pushScreen(const std::string& id, PropertyMap savedPreviousScreenProperties = {},
                              Transition transition = {});
    DisplayObject* replaceScreen(const std::string& id, Transition transition = {});
    DisplayObject* popScreen(Transition transition = {});
    DisplayObject* popToRootScreen(Transition transition = {});
    DisplayObject* popToRootScreenAndReplace(const std::string& id, Transition transition = {});

    const std::string& activeScreenID() const { return activeId_; }
    DisplayObject* activeScreen() const { return active_.get(); }
    // Screens on the stack, the shown one included.
    int stackSize() const { return static_cast<int>(stack_.size()) + (active_ ? 1 : 0); }
    bool isTransitionActive() const { return outgoing_.get() != nullptr; }

    Signal<> change;  // another screen is shown
    Signal<> transitionComplete;

protected:
    void draw() override;
    void onDispose() override;

private:
    struct Entry {
        std::string id;
        PropertyMap saved;
    };

    DisplayObject* show(const std::string& id, const PropertyMap& extra, Transition t);
    void finishTransition();
    void sizeScreen(DisplayObject& screen);

    std::map<std::string, StackScreenNavigatorItem> items_;
    std::vector<Entry> stack_;  // covered screens, bottom first
    std::string activeId_;
    DisplayRef<DisplayObject> active_;
    DisplayRef<DisplayObject> outgoing_;
    ScopedAnim transitionAnim_;
};

}  // namespace plat::ui
