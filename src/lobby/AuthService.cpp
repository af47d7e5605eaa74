/*
 * Connects the sign-in helper to the shell: it supplies the hooks for storage, toasts and texts,
 * registers the entrance and lobby screens, and passes the helper's signals on as the service's
 * own. Requests go down through checkLogin() and news comes back through those signals. A sign-out
 * from the social network takes the player back to the entrance and then signs the helper out too.
 */
#include "lobby/AuthService.h"

#include <memory>

#include "link/auth/AuthHelper.h"
#include "link/auth/FacebookHelper.h"
#include "lobby/EnteranceScreen.h"
#include "lobby/MainStackScreen.h"
#include "platform/ui/PopUpManager.h"
#include "shell/LanguageSelector.h"
#include "shell/ScreenPool.h"
#include "shell/SharedObjectManager.h"
#include "shell/StaticPool.h"
#include "shell/toast/Toast.h"

namespace okey {

namespace {
// The words of the entrance button on a device without the social service.
const TextEntry SOCIAL_NOT_AVAILABLE{"Facebook ile giriş bu cihazda kullanılamıyor.",
                                     "Facebook sign-in is not available on this device."};

SharedObjectManager& store() { return SharedObjectManager::getInstance(StaticPool::APP_NAME); }

// The label is looked up at each call, not when the hooks are built. The last return covers a
// value outside the enum.
std::string textOf(AuthText t) {
    const auto& labels = LanguageSelector::COMMONS.LABELS;
    switch (t) {
        case AuthText::LOGGING_IN: return labels.ALERT_LOGGING_IN.text();
        case AuthText::FACEBOOK_LOGIN: return labels.ALERT_FACEBOOK_LOGIN.text();
        case AuthText::COULD_NOT_CONNECT: return labels.ALERT_COULD_NOT_CONNECT.text();
        case AuthText::SOCIAL_NOT_AVAILABLE: return SOCIAL_NOT_AVAILABLE.text();
    }
    return {};
}
}  // namespace

// Only builds the hooks; the constructor installs them. Apart from closeRealtime they capture
// nothing and reach the shell's services when called.
AuthHooks AuthService::shellHooks(std::function<void()> closeRealtime) {
    AuthHooks h;
    h.readSection = [](const std::string& section) { return store().getObject(section); };
    h.writeSection = [](const std::string& section, const nlohmann::json& value) {
        store().setObject(section, value, true);
    };
    h.errorToast = [](const std::string& message, double duration) { Toast::getInstance().error(message, duration); };
    h.indicatorToast = [](const std::string& message) {
        Toast::getInstance().indicator(message, Toast::INFINITE_DURATION);
    };
    h.hideIndicator = [] { Toast::getInstance().hideIndicator(); };
    h.text = textOf;
    h.applyGameStatics = [](const nlohmann::json& statics) { StaticPool::applyGameStatics(statics); };
    h.closeRealtime = std::move(closeRealtime);
    return h;
}

// The hooks go in before the helper is first used here. The listeners capture this, so their
// connections are kept in a member and must not outlive the object.
AuthService::AuthService(std::function<void()> closeRealtime) {
    AuthHelper::setHooks(shellHooks(std::move(closeRealtime)));
    ScreenPool::setScreenFactory(ScreenPool::ENTERANCE_SCREEN,
                                 [] { return std::unique_ptr<plat::DisplayObject>(std::make_unique<EnteranceScreen>()); });
    // After a sign-in the player lands in the lobby.
    MainStackScreen::registerScreen();
    AuthHelper& auth = AuthHelper::getInstance();
    connections_ += auth.loginChecked.add([this](bool valid) { loginChecked.dispatch(valid); });
    connections_ += auth.logged.add([this] { logged.dispatch(); });
    connections_ += auth.logged_with_facebook.add([this] { logged_with_facebook.dispatch(); });
    connections_ += auth.ready_for_websocket.add([this] { ready_for_websocket.dispatch(); });
    connections_ += FacebookHelper::getInstance().logged_out.add([this] { onSignedOut(); });
}

// The installed hooks hold closeRealtime, so they are replaced with empty ones here. This runs
// before connections_ is destroyed, as members go after the destructor's body.
AuthService::~AuthService() { AuthHelper::setHooks({}); }

void AuthService::checkLogin() { AuthHelper::getInstance().checkLogin(); }

void AuthService::onSignedOut() {
    plat::ui::PopUpManager::instance().removeAllPopUps();
    // Without a navigator the screen change is skipped, but signOut() below still runs.
    if (auto* nav = ScreenPool::navigator())
        nav->popToRootScreenAndReplace(ScreenPool::ENTERANCE_SCREEN, plat::ui::Transition::slideRight());
    AuthHelper::getInstance().signOut();
}

}  // namespace okey
