/*
 * Builds a complete lobby client for one test and takes it down again: the constructor points the
 * process-wide settings at this fixture's folder, server and socket, and the destructor puts them
 * back for the next test. A test scripts the server's side with answer() and push(), drives the
 * client by opening the lobby and tapping, then reads requestsTo(), sent(), toast() and dialog().
 * The runtime has to be pumped in between, since REST replies and screen changes are handled on
 * its loop.
 */
#pragma once
// The lobby on a 1280 x 720 stage with the committed art, on the manual
// clock, the stage on the frame loop: a fresh store with a signed-in user, REST replies from a local
// server on 127.0.0.1 (answered by path), and the realtime client over an
// in-memory socket whose sent events the tests read and whose events they push.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "link/auth/AuthHelper.h"
#include "link/client/ZelkWSocketClient.h"
#include "link/io/FakeIoServer.h"
#include "link/rest/URLLoaderInline.h"
#include "link/rest/URLPool.h"
#include "lobby/AuthService.h"
#include "lobby/LobbyHooks.h"
#include "lobby/MainStackScreen.h"
#include "platform/device/Device.h"
#include "platform/display/TextField.h"
#include "platform/net/HttpClient.h"
#include "platform/store/LocalStore.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/StackScreenNavigator.h"
#include "shell/GlobalSignalPool.h"
#include "shell/GlobalStyles.h"
#include "shell/LanguageSelector.h"
#include "shell/ScreenPool.h"
#include "shell/SharedObjectManager.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellFixture.h"
#include "shell/controls/StyleHelper.h"
#include "shell/popups/ConfirmPopUp.h"
#include "shell/popups/YesNoPopUp.h"
#include "shell/toast/Toast.h"
#include "support/FakeDevice.h"
#include "support/LocalHttpServer.h"
#include "support/Pump.h"

namespace okey::test {

using nlohmann::json;

// The members below are built before the constructor's body runs, so the body can already use the
// server's origin and the wire. The runtime, the stage and the touch helpers come with
// ShellFixture.
class LobbyFixture : public shelltest::ShellFixture {
protected:
    LobbyFixture() {
        // The process id keeps parallel runs apart and the static counter keeps the fixtures of
        // one run apart: process 4711 uses 4711-0, then 4711-1.
        static std::atomic<int> serial{0};
        dataDir = std::filesystem::path(OKEY_BINARY_DIR) / "lobby-page-data" /
                  (std::to_string(::getpid()) + "-" + std::to_string(serial++));
        // Emptied first, since process ids come round again and an old run may have left its files
        // under the same name.
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        plat::LocalStore::setDataFolder(dataDir);
        plat::Device::setInstance(&device);
        LanguageSelector::selectLanguage("tr");
        GlobalStyles::install();
        StyleHelper::setStyles();
        LobbyHooks::reset();
        StaticPool::redirectScreen.clear();

        // The token goes in after the clearing, which would wipe it. The base address is taken
        // from the running server.
        URLLoaderInline::clearGlobalData();
        URLLoaderInline::setGlobal("token", "t0k3n");
        URLPool::setServerBase(http.origin() + "/");
        plat::HttpSettings settings;
        // The local server speaks plain HTTP, so its origin is listed as one that may be reached
        // that way.
        settings.plainHttpOrigins = {http.origin()};
        httpClient = plat::HttpClient::create(runtime, settings);
        plat::HttpClient::setInstance(httpClient.get());
        AuthHelper::setHooks(AuthService::shellHooks());

        realtime.initialize();
        EXPECT_TRUE(realtime.connect("ws://127.0.0.1:3000/socket.io/", "t0k3n"));
        // Opens the link from the server's side and drops what the client has sent so far, so that
        // a test's first sent() does not begin with the connection's own messages.
        wire.open();
        wire.received();
    }
    ~LobbyFixture() override {
        // The screens go first, while the hooks, the store and the HTTP client are still in place.
        // The deferred work and the 100 ms after it let the removals finish before the globals are
        // reset.
        if (top) top->removeFromParent();
        plat::ui::PopUpManager::instance().removeAllPopUps();
        runtime.runDeferred();
        frames(100);
        AuthHelper::setHooks({});
        LobbyHooks::reset();
        StaticPool::redirectScreen.clear();
        ScreenPool::reset();
        // Withdrawn here because httpClient is destroyed only after this body, and the global
        // pointer must not outlive it.
        plat::HttpClient::setInstance(nullptr);
        URLLoaderInline::clearGlobalData();
        URLPool::setServerBase(URLPool::DEFAULT_SERVER);
        SharedObjectManager::resetInstance();
        GlobalSignalPool::userUpdated.removeAll();
        StaticPool::resetGameStatics();
        GlobalStyles::installed = false;
        LanguageSelector::selectLanguage("");
        plat::Device::setInstance(nullptr);
        // The store is closed before its folder is deleted below.
        plat::LocalStore::closeAll();
        std::filesystem::remove_all(dataDir);
    }

    SharedObjectManager& store() { return SharedObjectManager::getInstance(StaticPool::APP_NAME); }
    void setUser(json user) { store().setObject("user", std::move(user), true); }

    // --- REST ------------------------------------------------------------------
    // The reply to a path ("/api/users/bonus"); unknown paths answer an empty success.
    void answer(const std::string& path, json reply) {
        // The server's handler reads the same map, hence the lock. A second answer for a path
        // replaces the first, and the reply stays for later requests.
        std::lock_guard lock(mutex);
        replies[path] = reply.dump();
    }
    HttpReply reply(const RecordedRequest& r) {
        // The HTTP status is 200 in both cases: a test expresses a refusal in the body, as
        // "status": false. Paths must match exactly, so "/api/users/info/" and "/api/users/info"
        // are two entries.
        std::lock_guard lock(mutex);
        auto it = replies.find(r.path);
        return HttpReply::json(200, it == replies.end() ? R"({"status":true,"data":{}})" : it->second);
    }
    std::vector<RecordedRequest> requestsTo(const std::string& path) {
        // Reading does not use the requests up: after awaitRequests() the first one is still at
        // index 0.
        std::vector<RecordedRequest> out;
        for (auto& r : http.requests())
            if (r.path == path) out.push_back(r);
        return out;
    }
    // Runs the loop until the count of requests to a path reaches n and its replies are handled.
    bool awaitRequests(const std::string& path, std::size_t n) {
        // The count starts with the fixture, not with this call. A test that enters the lobby
        // twice finds n = 1 already reached the second time and gets just the 60 ms below for the
        // new reply.
        const bool ok = pumpUntil(runtime, [&] { return requestsTo(path).size() >= n; });
        pumpFor(runtime, 60);
        return ok;
    }
    static std::string field(const RecordedRequest& r, const std::string& name) {
        for (auto& [k, v] : r.method == "GET" ? r.queryFields() : r.formFields())
            if (k == name) return v;
        return "<none>";
    }

    // --- realtime --------------------------------------------------------------
    struct Sent {
        int code;
        json payload;
    };
    // The events the client sent since the last call.
    std::vector<Sent> sent() {
        // Reading takes the messages off the wire, so a bare sent() in a test discards what came
        // before. "42" is Socket.IO's prefix for an event: 42[7,{"a":1}] becomes code 7 with that
        // object, and 42[7] gets a null payload. Other frames, broken JSON and events named by
        // text are passed over.
        std::vector<Sent> out;
        for (const std::string& text : wire.received()) {
            if (text.rfind("42", 0) != 0) continue;
            json event = json::parse(text.substr(2), nullptr, false);
            if (event.is_array() && !event.empty() && event[0].is_number())
                out.push_back({event[0].get<int>(), event.size() > 1 ? event[1] : json()});
        }
        return out;
    }
    std::vector<int> sentCodes() {
        // Uses the events up as sent() does, so the payloads cannot be read afterwards.
        std::vector<int> codes;
        for (auto& s : sent()) codes.push_back(s.code);
        return codes;
    }
    void push(int code, const json& payload) {
        // Deferred work runs before the return, so a test can check the event's immediate effect
        // without a frame; slides and delays still need frames().
        wire.send("42" + json::array({code, payload}).dump());
        runtime.runDeferred();
    }

    // --- the lobby -------------------------------------------------------------
    // A top-level navigator on the stage with the lobby shell as its root.
    MainStackScreen* openLobby() {
        MainStackScreen::registerScreen();
        auto nav = std::make_unique<plat::ui::StackScreenNavigator>();
        nav->setSize(stage.stageWidth(), stage.stageHeight());
        top = stage.addChild(std::move(nav));
        ScreenPool::registerScreens(*top.get(), ScreenPool::MAIN_STACK_SCREEN);
        // The id is checked so that a user change refreshes nothing while the navigator is empty
        // or shows another screen.
        connections += GlobalSignalPool::userUpdated.add([this] {
            if (top && top->activeScreenID() == ScreenPool::MAIN_STACK_SCREEN && top->activeScreen())
                MainStackScreen::refreshShown(*top->activeScreen());
        });
        frames(32);
        return shell();
    }
    MainStackScreen* shell() const { return top ? dynamic_cast<MainStackScreen*>(top->activeScreen()) : nullptr; }
    template <typename Page>
    Page* page() const {
        // Null when another page is up, which lets tests ask where the player is. A page sliding
        // in already counts as the active one.
        auto* s = shell();
        return s && s->screenNavigator() ? dynamic_cast<Page*>(s->screenNavigator()->activeScreen()) : nullptr;
    }

    // --- what is shown -----------------------------------------------------------
    std::string toast() {
        // Joins the box's name and its last text, as in "error: ..."; "" means that no toast is
        // shown.
        auto* box = Toast::getInstance().box();
        if (!box) return "";
        std::string words;
        for (int i = 0; i < box->numChildren(); ++i)
            if (auto* t = dynamic_cast<plat::TextField*>(box->getChildAt(i))) words = t->text();
        return box->name() + ": " + words;
    }
    // The title and message of the dialog on top, "" when none.
    std::string dialog() {
        auto& pm = plat::ui::PopUpManager::instance();
        std::string shown;
        auto* layer = pm.root();
        if (!layer) return shown;
        // The walk goes by child index and a later match overwrites an earlier one, so the dialog
        // drawn on top wins. find() below keeps the first match instead.
        visit(*layer, [&](plat::DisplayObject& o) {
            if (auto* c = dynamic_cast<ConfirmPopUp*>(&o)) shown = c->titleLabel->text() + " | " + c->messageLabel->text();
            if (auto* y = dynamic_cast<YesNoPopUp*>(&o)) shown = y->titleLabel->text() + " | " + y->messageLabel->text();
        });
        return shown;
    }
    template <typename T>
    T* find() {
        T* found = nullptr;
        visit(stage, [&](plat::DisplayObject& o) {
            if (!found) found = dynamic_cast<T*>(&o);
        });
        return found;
    }
    // A parent is visited before its children. The callback must not remove children, since the
    // indices would shift under the loop.
    static void visit(plat::DisplayObject& o, const std::function<void(plat::DisplayObject&)>& f) {
        f(o);
        if (auto* c = dynamic_cast<plat::DisplayObjectContainer*>(&o))
            for (int i = 0; i < c->numChildren(); ++i) visit(*c->getChildAt(i), f);
    }
    void tapCentre(plat::DisplayObject& o) {
        // Without bounds the assertion ends this helper only; the calling test runs on unless it
        // checks for a fatal failure.
        auto b = o.stageBounds();
        ASSERT_TRUE(b);
        tap(b->x + b->width / 2, b->y + b->height / 2);
        runtime.runDeferred();
    }

    std::filesystem::path dataDir;
    FakeDevice device{"tr"};
    // Declared ahead of the server because its handler uses both. Members are destroyed in reverse
    // order, so the server goes before the lock and the map do.
    std::mutex mutex;
    std::map<std::string, std::string> replies;
    LocalHttpServer http{[this](const RecordedRequest& r) { return reply(r); }};
    std::unique_ptr<plat::HttpClient> httpClient;
    AuthHelper auth;
    // The client takes its socket factory from the wire, so the wire is built first and destroyed
    // later.
    testing::FakeIoServer wire;
    ZelkWSocketClient realtime{wire.factory()};
    plat::DisplayRef<plat::ui::StackScreenNavigator> top;
    plat::ConnectionBag connections;
    // What runs by frames (the carousel's step, layout) runs as in the application.
    plat::ScopedConnection frameHook{stage.attachTo(runtime)};
};

}  // namespace okey::test
