/*
 * Builds the client's long-lived services and ties them together with callbacks. The constructor
 * installs the screen factory and the hooks, then makes the sign-in service and the bootstrap,
 * whose callbacks lead back into this object. A sign-in that is ready for the connection reaches
 * openRealtime(), which makes the one event listener the first time and then connects; a sign-out
 * reaches closeRealtime(). Many of these callbacks capture this object or point to its members, so
 * the destructor detaches them from the global services before the members go.
 */
#include "app/Application.h"

#include "game/GameScreen.h"
#include "link/auth/AuthHelper.h"
#include "link/auth/FacebookHelper.h"
#include "link/client/ZelkWSocketClient.h"
#include "link/codes/SocketCodes.h"
#include "link/io/LivenessWatchdog.h"
#include "link/rest/URLPool.h"
#include "lobby/AuthService.h"
#include "lobby/LobbyHooks.h"
#include "lobby/MainStackScreen.h"
#include "panels/InGameMenu.h"
#include "panels/InGamePanel.h"
#include "panels/ResultPopUp.h"
#include "panels/TournamentResultPopUp.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Stage.h"
#include "platform/assets/AssetManager.h"
#include "platform/net/Url.h"
#include "platform/store/Settings.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/TextInput.h"
#include "shell/CustomBootstrap.h"
#include "shell/ScreenPool.h"
#include "shell/StaticPool.h"
#include "shell/toast/Toast.h"
#include "social/SocialHooks.h"
#include "social/banners/SlideNotificationHelper.h"
#include "social/store/CampaignHelper.h"
#include "social/store/InAppCredit.h"
#include "social/store/InAppPopUp.h"
#include "social/store/StoreStartup.h"
#include "tutorial/HelpPopUp.h"
#include "tutorial/TutorialCoordinator.h"

namespace okey {

namespace {

// Set by the constructor and null again after the destructor, which clears it only if it still
// points to the object being destroyed, so a newer instance is not lost.
Application* g_app = nullptr;

}  // namespace

// --- the small services ------------------------------------------------------------

void Application::ConnectionDialogs::showIndicator(const std::string& text) {
    // Without a time limit the indicator stays up until hideIndicator() is called, so each show
    // needs its matching hide.
    Toast::getInstance().indicator(text, Toast::INFINITE_DURATION);
}

void Application::ConnectionDialogs::hideIndicator() { Toast::getInstance().hideIndicator(); }

void Application::ConnectionDialogs::showErrorToast(const std::string& text) { Toast::getInstance().error(text); }

std::string Application::ScreenInfo::activeScreenId() const {
    auto* nav = ScreenPool::navigator();
    return nav ? nav->activeScreenID() : std::string();
}

void Application::ScreenInfo::popToRootScreen() {
    if (auto* nav = ScreenPool::navigator()) nav->popToRootScreen();
}

// The message goes out first, then the listener is told of it with a plain JSON copy. Before the
// first openRealtime() there is no listener and the message is only sent.
void Application::TableSender::send(std::int32_t code, const nlohmann::ordered_json& payload) {
    socket_.send(code, payload);
    if (app_.socketListener_) app_.socketListener_->onTableSent(code, nlohmann::json(payload));
}

// Goes straight to the socket sender, which brings the reply to onReply; onTableSent() is called
// from send() alone.
ITableSender::ReplyHold Application::TableSender::sendAwaiting(std::int32_t code, const nlohmann::ordered_json& payload,
                                                               std::int32_t response, Reply onReply) {
    return socket_.sendAwaiting(code, payload, response, std::move(onReply));
}

// --- the application ------------------------------------------------------------------

Application* Application::instance() { return g_app; }

void Application::sendInAppData(const StorePurchase& purchase) { InAppCredit::sendInAppData(purchase); }

Application::Application(plat::Runtime& runtime, plat::Stage& stage, const plat::Settings& settings, Hooks hooks)
    : runtime_(runtime), stage_(stage), hooks_(std::move(hooks)) {
    // Set before the rest, so that instance() already answers while the services below are being
    // made.
    g_app = this;
    // A key that is missing or not a string leaves the id empty and does not stop the start.
    if (auto it = settings.file.find("push_app_id"); it != settings.file.end() && it->is_string())
        pushAppId_ = it->get<std::string>();
    if (auto it = settings.file.find("facebook_app_id"); it != settings.file.end() && it->is_string())
        facebookAppId_ = it->get<std::string>();
    storePublicKey_ = settings.storePublicKey;
    // Comes before the bootstrap is made, so the table's factory and the hooks are in place by the
    // time a first screen is chosen.
    installScreens();
    // A sign-out must not leave the realtime connection going on the old sign-in.
    auth_ = std::make_unique<AuthService>([this] { closeRealtime(); });
    connections_ += auth_->ready_for_websocket.add([this] { openRealtime(); });
    // After a social sign-in the device's push id is uploaded for the new user.
    connections_ += auth_->logged_with_facebook.add([] {
        AuthHelper& auth = AuthHelper::getInstance();
        // Without a push id there is nothing to upload yet.
        if (auth.PUSH_TOKEN) auth.sendPushToken(*auth.PUSH_TOKEN);
    });

    // Callbacks for the bootstrap to call when it reaches each stage. Several capture this object,
    // which is why the destructor ends the bootstrap before the services they use.
    Main::Services services;
    services.countStart = [] { StoreStartup::countStart(); };
    services.startServices = [this] {
        StoreStartup::startBilling(storePublicKey_);
        FacebookHelper::getInstance().initFacebook(facebookAppId_, "");
    };
    services.subscribeTransport = [this] { subscribeTransport(); };
    services.signedIn = [this] { signedIn(); };
    services.refreshUI = [](plat::DisplayObject& shell) { MainStackScreen::refreshShown(shell); };
    bootstrap_ = std::make_unique<CustomBootstrap>(runtime_, stage_, *auth_, std::move(services));
    connections_ += stage_.keyDown.add([this](plat::KeyboardEvent& e) { onKey(e); });
}

Application::~Application() {
    // The order matters. Signals go first, so no key press or sign-in event can reach an object
    // half taken down; then the pending reconnect, the bootstrap and the watchdog, which use the
    // members released further down.
    connections_.clear();
    reconnect_.cancel();
    bootstrap_.reset();
    watchdog_.reset();
    if (ZelkWSocketClient::hasInstance()) {
        ZelkWSocketClient& client = ZelkWSocketClient::getInstance();
        // The client holds plain pointers to the listener and to dialogs_. They are cleared while
        // both still exist, and the listener itself is destroyed only after the client has been
        // released.
        client.setConnectionRequestListener(nullptr);
        client.setNotificationListener(nullptr);
        client.setGameLogicListener(nullptr);
        client.setChatListener(nullptr);
        client.setConnectionDialogs(nullptr);
    }
    ZelkWSocketClient::releaseInstance();
    stopPushNotifications();
    socketListener_.reset();
    auth_.reset();
    // The factory captures this object, and the hooks below are global and outlive it, so they are
    // all emptied here.
    ScreenPool::setScreenFactory(ScreenPool::GAME_SCREEN, {});
    TutorialCoordinator::uninstall();
    uninstallSocialHooks();
    LobbyHooks::reset();
    ResultCounters::increaseWins = {};
    ResultCounters::increaseLoses = {};
    plat::ui::ImageLoader::setTextureResolver({});
    if (g_app == this) g_app = nullptr;
}

void Application::connectLifecycle(plat::Signal<>& activated, plat::Signal<>& deactivated) {
    bootstrap_->connectLifecycle(activated, deactivated);
}

// The table's panels: its result pop-up and its menu.
std::unique_ptr<plat::DisplayObject> Application::makeResultPopUp(const nlohmann::json& result) {
    auto popUp = std::make_unique<ResultPopUp>();
    popUp->setData(result);
    return popUp;
}

std::unique_ptr<plat::DisplayObject> Application::makeTableMenu() { return std::make_unique<InGameMenu>(); }

void Application::installScreens() {
    TutorialCoordinator::install();
    installSocialHooks();
    installLobbyHooks();
    installPictures();
    // Runs each time a table screen is made, so each screen gets a hooks object of its own.
    ScreenPool::setScreenFactory(ScreenPool::GAME_SCREEN, [this] {
        GameScreenHooks h;
        // A full state that starts a turn runs the handler's turn start.
        h.startTurn = [this](const nlohmann::json& payload) {
            // The listener is looked up when the turn starts, not when the screen is made, so a
            // table made before the first connection still reaches a listener that came later.
            if (socketListener_) socketListener_->onStartTurn(payload);
        };
        // A hook given to the constructor wins; the static functions above are the fallback.
        h.makeResultPopUp = hooks_.makeResultPopUp ? hooks_.makeResultPopUp : makeResultPopUp;
        h.makeTableMenu = hooks_.makeTableMenu ? hooks_.makeTableMenu : makeTableMenu;
        // A table keeps its connection and clock going behind other applications.
        h.runInBackground = [](bool on) {
            if (plat::Device::hasInstance()) plat::Device::instance().setKeepRunningInBackground(on);
        };
        return std::unique_ptr<plat::DisplayObject>(std::make_unique<GameScreen>(tableSender_, std::move(h)));
    });
}

// What the lobby opens of the other subsystems, and the counters it and the
// results feed.
void Application::installLobbyHooks() {
    // The helpers are fetched inside each callback, at the time of the call, so nothing here holds
    // on to one. The two result counters are not part of LobbyHooks, which is why the destructor
    // empties them separately from its reset().
    LobbyHooks& h = LobbyHooks::get();
    h.openCoinStore = [] { InAppPopUp::open(); };
    h.openHelp = [](bool tournamentRules) {
        if (tournamentRules) HelpPopUp::openOnTournamentRules();
        else HelpPopUp::open();
    };
    h.startTutorial = [] { TutorialCoordinator::getInstance().startTutorial(); };
    h.openTournamentResult = [](const nlohmann::json& result) { TournamentResultPopUp::show(result); };
    h.checkCampaign = [] { CampaignHelper::getInstance().checkCampaign(); };
    h.updateCampaignEvents = [](std::function<void(bool)> done) {
        CampaignHelper::getInstance().updateCampaignEvents(std::move(done));
    };
    h.campaignUpdated = [] { return CampaignHelper::getInstance().updated(); };
    h.setCollectedDailyBonus = [](bool collected) { CampaignHelper::getInstance().setCollectedDailyBonus(collected); };
    h.increaseFailedTournament = [] { CampaignHelper::getInstance().increaseFailedTournament(); };
    ResultCounters::increaseWins = [] { CampaignHelper::getInstance().increaseWins(); };
    ResultCounters::increaseLoses = [] { CampaignHelper::getInstance().increaseLoses(); };
}

// Pictures by name come from the asset store; pictures by address only from
// the game server's own host.
void Application::installPictures() {
    plat::ui::ImageLoader::setTextureResolver(
        [](const std::string& name) { return StaticPool::am().getTexture(name); });
    // The list is replaced, not added to, so this one host is all it holds. If the origin does not
    // parse, the list stays as it was.
    if (auto url = plat::Url::parse(URLPool::serverOrigin()))
        plat::ui::ImageLoader::settings().allowedHosts = {url->host};
}

// Called by the bootstrap through its services. The watchdog gets pointers to screens_ and
// dialogs_, which are declared before it in the class and so outlive it.
void Application::subscribeTransport() {
    // Every text message sent re-arms the watchdog from here on.
    watchdog_ = std::make_unique<LivenessWatchdog>(runtime_, ZelkWSocketClient::getInstance().watchdogHooks(), &screens_,
                                                   &dialogs_);
}

// The push service starts only once a user is signed in, with the id read from the settings.
void Application::signedIn() {
    StoreStartup::signedIn();
    startPushNotifications(pushAppId_);
}

// The first call sets up the client and the listener; later calls, such as after another sign-in,
// skip that part and only connect. The existing listener is kept for them all.
void Application::openRealtime() {
    ZelkWSocketClient& client = ZelkWSocketClient::getInstance();
    if (!socketListener_) {
        client.initialize();
        ZelkConnectionListener::Hooks notices;
        notices.checkTournament = [] { onRealtimeConnected(); };
        notices.showAchievement = [](const std::string& icon, const std::string& desc) {
            SlideNotificationHelper::getInstance().showAchievement(icon, desc);
        };
        // The reply writes the stored user, which fires the user update.
        notices.refreshUser = [] { (void)AuthHelper::getInstance().updateUserInfo(); };
        socketListener_ = std::make_unique<ZelkConnectionListener>(realtimeShell_, std::move(notices));
        // One object takes all four roles. It is registered before the connection is opened, so
        // the first events already find their listener.
        client.setConnectionRequestListener(socketListener_.get());
        client.setNotificationListener(socketListener_.get());
        client.setGameLogicListener(socketListener_.get());
        client.setChatListener(socketListener_.get());
        client.setConnectionDialogs(&dialogs_);
    }
    // connect() closes the connection of an earlier sign-in before it opens this one.
    client.connectWithCurrentToken();
}

void Application::closeRealtime() {
    // A reconnect still waiting from a key press would otherwise open the connection again up to a
    // second after the sign-out.
    reconnect_.cancel();
    if (ZelkWSocketClient::hasInstance()) ZelkWSocketClient::getInstance().disconnect();
}

// On a desktop system, pressing space asks for a reconnect after a short wait. Key releases, other
// keys and other systems are ignored, and so is the key while no device object exists to name the
// system.
void Application::onKey(plat::KeyboardEvent& e) {
    if (e.keyCode() != plat::Key::SPACE || !e.isDown()) return;
    if (!plat::Device::hasInstance() || !StaticPool::isDesktopSystem(plat::Device::instance().osDescription())) return;
    // A space typed into a text field is text, not a request to reconnect.
    if (plat::ui::TextInput::focused()) return;
    auto& scheduler = runtime_.scheduler();
    // Held in reconnect_ so that a sign-out or the destructor can still cancel it during the 1000
    // ms wait.
    reconnect_ = plat::ScopedTimer(scheduler, scheduler.setTimeout(DESKTOP_RECONNECT_MS, [] {
        ZelkWSocketClient::getInstance().connectWithCurrentToken();
    }));
}

}  // namespace okey
