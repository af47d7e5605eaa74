#pragma once
// The whole client as app/main.cpp starts it: the sign-in service, the
// document object with the application object in it, and the wiring of the
// services that come and go while it runs. The sign-in outcome chooses the
// first screen; each `ready_for_websocket` opens the realtime connection
// (the old one first closed) with the one event handler wired in and the
// liveness watchdog armed on every send; a sign-out closes it; the table
// screen is made with the handler's turn start.
//
// Screens and services that later parts of the client bring plug in
// through Hooks; a missing one is skipped.

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/AppRealtimeShell.h"
#include "app/ZelkConnectionListener.h"
#include "game/ITableSender.h"
#include "link/io/IConnectionDialogs.h"
#include "link/io/IScreenInfo.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Signal.h"

namespace plat {
class DisplayObject;
class KeyboardEvent;
class Runtime;
class Stage;
struct Settings;
}  // namespace plat

namespace okey {

class AuthService;
class CustomBootstrap;
class LivenessWatchdog;
struct StorePurchase;

class Application {
public:
    static constexpr int64_t DESKTOP_RECONNECT_MS = 1000;

    struct Hooks {
        // The result pop-up of a hand or of the game, filled with the result.
        std::function<std::unique_ptr<plat::DisplayObject>(const nlohmann::json& result)> makeResultPopUp;
        // The table menu in the table's right drawer.
        std::function<std::unique_ptr<plat::DisplayObject>()> makeTableMenu;
    };

    // settings: the store's public key, and the application ids of the push
    // service and the social sign-in ("push_app_id", "facebook_app_id" of
    // settings.json).
    Application(plat::Runtime& runtime, plat::Stage& stage, const plat::Settings& settings, Hooks hooks = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* instance();

    void connectLifecycle(plat::Signal<>& activated, plat::Signal<>& deactivated);

    // The credit of a store purchase through the server; the purchase
    // service calls it for every purchase to credit (its start-up installs it).
    static void sendInAppData(const StorePurchase& purchase);

    // The one realtime event handler, made when the connection first opens.
    ZelkConnectionListener* socketListener() const { return socketListener_.get(); }
    CustomBootstrap& bootstrap() const { return *bootstrap_; }

private:
    // The toasts the realtime client and the watchdog show.
    class ConnectionDialogs final : public IConnectionDialogs {
    public:
        void showIndicator(const std::string& text) override;
        void hideIndicator() override;
        void showErrorToast(const std::string& text) override;
    };
    class ScreenInfo final : public IScreenInfo {
    public:
        std::string activeScreenId() const override;
        void popToRootScreen() override;
    };
    // The table's sends, noted by the handler on their way out.
    class TableSender final : public ITableSender {
    public:
        explicit TableSender(Application& app) : app_(app) {}
        void send(std::int32_t code, const nlohmann::ordered_json& payload) override;
        ReplyHold sendAwaiting(std::int32_t code, const nlohmann::ordered_json& payload, std::int32_t response,
                               Reply onReply) override;

    private:
        Application& app_;
        SocketTableSender socket_;
    };

    void installScreens();
    void installLobbyHooks();
    void installPictures();
    void subscribeTransport();
    void signedIn();
    void openRealtime();
    void closeRealtime();
    void onKey(plat::KeyboardEvent& event);

    plat::Runtime& runtime_;
    plat::Stage& stage_;
    // The table's panels when no hook says otherwise.
    static std::unique_ptr<plat::DisplayObject> makeResultPopUp(const nlohmann::json& result);
    static std::unique_ptr<plat::DisplayObject> makeTableMenu();

    Hooks hooks_;
    std::string pushAppId_;
    std::string storePublicKey_;
    std::string facebookAppId_;
    AppRealtimeShell realtimeShell_;
    ConnectionDialogs dialogs_;
    ScreenInfo screens_;
    TableSender tableSender_{*this};
    std::unique_ptr<ZelkConnectionListener> socketListener_;
    std::unique_ptr<LivenessWatchdog> watchdog_;
    std::unique_ptr<AuthService> auth_;
    std::unique_ptr<CustomBootstrap> bootstrap_;
    plat::ScopedTimer reconnect_;
    plat::ConnectionBag connections_;
};

}  // namespace okey
