/*
 * Ties a page to the navigator that is its parent. Once added, the page listens for the
 * navigator's changes; when it is no longer the active screen, or is disposed of, leave() calls
 * leftPage() a single time. From then on isShown() is false, and goDeeper() and goHome() do
 * nothing.
 */
#include "lobby/LobbyPage.h"

#include <cmath>

#include "shell/ScreenPool.h"
#include "shell/StaticPool.h"

namespace okey {

LobbyPage::LobbyPage() {
    added_ = added.add([this] {
        // Drops the listener from an earlier adding, so the page does not go on hearing a former
        // navigator.
        navigatorChange_.disconnect();
        if (auto* nav = pageNavigator())
            navigatorChange_ = nav->change.add([this] {
                if (!isShown()) leave();
            });
    });
}

void LobbyPage::leave() {
    if (left_) return;
    // Set before leftPage() runs, so a nested leave() returns at once.
    left_ = true;
    navigatorChange_.disconnect();
    leftPage();
}

plat::ui::StackScreenNavigator* LobbyPage::pageNavigator() const {
    return dynamic_cast<plat::ui::StackScreenNavigator*>(parent());
}

bool LobbyPage::isShown() const {
    if (left_ || isDisposed()) return false;
    auto* nav = pageNavigator();
    return nav && nav->activeScreen() == this;
}

void LobbyPage::goDeeper(const std::string& pageId) {
    if (!isShown()) return;
    pageNavigator()->replaceScreen(pageId, plat::ui::Transition::slideLeft());
}

void LobbyPage::goHome() {
    if (!isShown()) return;
    pageNavigator()->replaceScreen(ScreenPool::MAIN_SUB_SCREEN, plat::ui::Transition::slideRight());
}

float LobbyPage::pageWidth() const {
    // NaN stands for a width that was not set; the stage's width is used then.
    return std::isnan(explicitWidth()) ? static_cast<float>(StaticPool::STAGE_WIDTH) : explicitWidth();
}

float LobbyPage::pageHeight() const {
    return std::isnan(explicitHeight()) ? static_cast<float>(StaticPool::STAGE_HEIGHT) : explicitHeight();
}

void LobbyPage::onDispose() {
    leave();
    LayoutGroupInject::onDispose();
}

}  // namespace okey
