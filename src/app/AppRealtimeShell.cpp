/*
 * Carries out what the realtime handler asks for by calling the application's shared services. The
 * navigator, pop-up manager, toasts and client are looked up again on each call, so no pointer to
 * them is kept, and without a navigator the navigation calls do nothing. The only state is the
 * table view and the screen it was made for, which table() keeps in step. Sends and reconnects go
 * through the one realtime client, and linkDown() judges the link by the stored token and that
 * client's socket.
 */
#include "app/AppRealtimeShell.h"

#include "game/GameScreen.h"
#include "link/client/ZelkWSocketClient.h"
#include "link/io/LivenessWatchdog.h"
#include "link/rest/URLLoaderInline.h"
#include "link/websocket/WebSocket.h"
#include "platform/core/Runtime.h"
#include "platform/ui/PopUpManager.h"
#include "shell/ScreenPool.h"
#include "shell/SharedObjectManager.h"
#include "shell/StaticPool.h"
#include "shell/popups/ConfirmPopUp.h"
#include "shell/toast/Toast.h"

namespace okey {

// Returns null unless the table screen is the active one. The pointer leads into view_, so it
// holds only until a call finds a different GameScreen; callers should ask again and not store it.
ITableView* AppRealtimeShell::table() {
    auto* nav = ScreenPool::navigator();
    if (!nav || nav->activeScreenID() != ScreenPool::GAME_SCREEN) return nullptr;
    // A stand-in for the table screen is no table.
    auto* screen = dynamic_cast<GameScreen*>(nav->activeScreen());
    if (!screen) return nullptr;
    // The view may be in use further up the stack (a full state running the
    // turn start): it is made anew only for another screen.
    if (!view_ || bound_ != screen) {
        // emplace destroys the earlier view first, which ends every pointer handed out for the
        // previous screen.
        view_.emplace(*screen);
        bound_ = screen;
    }
    return &*view_;
}

// The id as text whichever way it was stored: the number 42 becomes "42". Anything else, a missing
// id included, gives an empty string.
std::string AppRealtimeShell::myUserId() const {
    nlohmann::json id = SharedObjectManager::getInstance(StaticPool::APP_NAME).getProperty("user", "_id");
    if (id.is_string()) return id.get<std::string>();
    // A number is compared by its text, as the server's ids are.
    if (id.is_number_integer()) return id.dump();
    return {};
}

void AppRealtimeShell::popToRoot() {
    if (auto* nav = ScreenPool::navigator()) nav->popToRootScreen();
}

void AppRealtimeShell::showFreshTable(Entry entry) {
    auto* nav = ScreenPool::navigator();
    if (!nav) return;
    const auto transition = entry == Entry::SlideUp ? plat::ui::Transition::slideUp() : plat::ui::Transition::none();
    // An active table is replaced, so the old one does not stay in the stack beneath the new; from
    // any other screen the table is pushed on top, and that screen remains to go back to.
    if (nav->activeScreenID() == ScreenPool::GAME_SCREEN) ScreenPool::replaceScreen(ScreenPool::GAME_SCREEN, std::nullopt, transition);
    else ScreenPool::pushScreen(ScreenPool::GAME_SCREEN, nullptr, {}, transition);
}

void AppRealtimeShell::removeAllPopUps() { plat::ui::PopUpManager::instance().removeAllPopUps(); }

bool AppRealtimeShell::hasPopUp(const std::string& name) const {
    return plat::ui::PopUpManager::instance().getPopUpByName(name) != nullptr;
}

void AppRealtimeShell::closePopUp(const std::string& name) {
    auto& popUps = plat::ui::PopUpManager::instance();
    if (auto* p = popUps.getPopUpByName(name)) popUps.removePopUp(p);
}

void AppRealtimeShell::showDialog(const std::string& title, const std::string& message, const std::string& button,
                                  const std::string& name, std::function<void()> onButton) {
    // The callback comes third here, before the button's label, unlike in this method's own
    // parameter list.
    ConfirmPopUp::show(title, message, std::move(onButton), button, name);
}

void AppRealtimeShell::info(const std::string& text, double ms) { Toast::getInstance().info(text, ms); }
void AppRealtimeShell::warning(const std::string& text) { Toast::getInstance().warning(text); }
void AppRealtimeShell::error(const std::string& text, double ms) { Toast::getInstance().error(text, ms); }
// The lost-connection notice: the retry dialog that comes with it holds the
// wait, so the indicator is one of its kind's length, never held over the
// dialog's button.
void AppRealtimeShell::indicator(const std::string& text) { Toast::getInstance().indicator(text); }
void AppRealtimeShell::hideIndicator() { Toast::getInstance().hideIndicator(); }

// The ordered JSON keeps the keys in the order they were inserted. The result of the send is
// dropped, so the caller does not learn of a failure.
void AppRealtimeShell::send(std::int32_t code, const nlohmann::ordered_json& payload) {
    (void)ZelkWSocketClient::getInstance().sendOrdered(code, payload);
}

void AppRealtimeShell::reconnect() { ZelkWSocketClient::getInstance().connectWithCurrentToken(); }
void AppRealtimeShell::reconnectQuietly() {
    ZelkWSocketClient::getInstance().connectWithCurrentToken(ZelkWSocketClient::Notice::Quiet);
}
// Without a non-empty token no link is expected, so the answer is false and not "down". With one,
// a client that does not exist counts as down, and so does any socket state other than OPEN, a
// connection still being opened included.
bool AppRealtimeShell::linkDown() const {
    const nlohmann::json& globals = URLLoaderInline::globalData();
    const auto token = globals.find("token");
    if (token == globals.end() || !token->is_string() || token->get_ref<const std::string&>().empty()) return false;
    return !ZelkWSocketClient::hasInstance() ||
           ZelkWSocketClient::getInstance().websocket().readyState() != transport::WebSocketState::OPEN;
}

void AppRealtimeShell::clearWatchdog() { LivenessWatchdog::clear(); }
double AppRealtimeShell::nowMs() const { return static_cast<double>(plat::Runtime::current().nowMs()); }
double AppRealtimeShell::lastSendMs() const { return transport::WebSocket::requestTimeStamp; }

}  // namespace okey
