/*
 * Keeps two pieces of shared state, a reference to the top-level navigator and a map of screen
 * factories, and opens screens through them. Factories can be set before or after registerScreens,
 * since a later one is also handed to the registered item. Data for a screen is not passed to it
 * directly: it is stored on the navigator's item as a property function that takes the screen, so
 * it has to be set before the push or replace.
 */
#include "shell/ScreenPool.h"

#include <map>

#include "platform/display/DisplayRef.h"
#include "shell/Log.h"
#include "shell/controls/LayoutGroupInject.h"
#include "shell/placeholders/PlaceholderScreen.h"

namespace okey {

namespace {
constexpr const char* INJECTED_DATA = "injectedData";

plat::DisplayRef<plat::ui::StackScreenNavigator>& navigatorRef() {
    static plat::DisplayRef<plat::ui::StackScreenNavigator> ref;
    return ref;
}
std::map<std::string, ScreenPool::Factory>& factories() {
    static std::map<std::string, ScreenPool::Factory> map;
    return map;
}
}  // namespace

const std::vector<std::string>& ScreenPool::SCREENS() {
    static const std::vector<std::string> ids{MAIN_STACK_SCREEN, ENTERANCE_SCREEN, GAME_SCREEN, TUTORIAL_SCREEN};
    return ids;
}

ScreenPool::Factory ScreenPool::screenFactory(const std::string& id) {
    auto it = factories().find(id);
    // An empty function in the map counts as no factory, so setting one brings the placeholder
    // back.
    if (it != factories().end() && it->second) return it->second;
    return [id] { return std::unique_ptr<plat::DisplayObject>(std::make_unique<PlaceholderScreen>(id)); };
}

void ScreenPool::setScreenFactory(const std::string& id, Factory factory) {
    // Stored first, because screenFactory below reads the map to find what the registered item
    // should use.
    factories()[id] = std::move(factory);
    if (auto* nav = navigator())
        if (auto* item = nav->getScreen(id)) item->factory = screenFactory(id);
}

plat::ui::StackScreenNavigator* ScreenPool::navigator() { return navigatorRef().get(); }

void ScreenPool::registerScreens(plat::ui::StackScreenNavigator& app, const std::string& rootId) {
    navigatorRef() = &app;
    // The top-level ids are added together, so finding the root id means the others are there too.
    if (app.hasScreen(rootId)) {
        Log::show("screen already added");
    } else {
        for (const auto& id : SCREENS()) app.addScreen(id, {screenFactory(id), {}});
    }
    // Runs in both cases, so a repeated call still starts again from a fresh root.
    app.setRootScreenID(rootId);
}

bool ScreenPool::setInjectedData(const std::string& id, nlohmann::json data) {
    auto* nav = navigator();
    auto* item = nav ? nav->getScreen(id) : nullptr;
    if (!item) {
        Log::showWarning("screen not registered:", id);
        return false;
    }
    // The function owns its copy of the data and replaces any earlier entry under the same key.
    item->properties[INJECTED_DATA] = [data = std::move(data)](plat::DisplayObject& screen) {
        // A screen that is no LayoutGroupInject gives a null cast and simply gets no data.
        if (auto* view = dynamic_cast<LayoutGroupInject*>(&screen)) view->setInjectedData(data);
    };
    return true;
}

plat::DisplayObject* ScreenPool::pushScreen(const std::string& id, nlohmann::json injectedData,
                                            plat::ui::PropertyMap saved, plat::ui::Transition transition) {
    // Success also proves that a navigator exists, which the next line relies on.
    if (!setInjectedData(id, std::move(injectedData))) return nullptr;
    return navigator()->pushScreen(id, std::move(saved), transition);
}

plat::DisplayObject* ScreenPool::replaceScreen(const std::string& id, std::optional<nlohmann::json> injectedData,
                                               plat::ui::Transition transition) {
    auto* nav = navigator();
    if (!nav || !nav->hasScreen(id)) {
        Log::showWarning("screen not registered:", id);
        return nullptr;
    }
    // An absent optional keeps the earlier data, whereas a JSON null inside it overwrites that
    // data with null.
    if (injectedData) setInjectedData(id, std::move(*injectedData));
    return nav->replaceScreen(id, transition);
}

// Items already registered on a navigator keep their factories; only later lookups fall back to
// the placeholder.
void ScreenPool::reset() {
    navigatorRef().reset();
    factories().clear();
}

}  // namespace okey
