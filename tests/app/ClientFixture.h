/*
 * Runs a real Application in the test process against a Node server in a child process, joining
 * the two by a manual clock that wait() moves along with real time. A test calls setUpClient()
 * first, then start() or builds the application itself, and calls tearDownClient() at the end.
 * Nothing in the client progresses unless the test is inside wait() or drives the runtime
 * directly. Much of the client's state lives in process-wide singletons, so set-up points them at
 * the fixture's members and teardown puts them back for the next test.
 */
#pragma once
// The whole client, as app/main.cpp runs it, against the local game server
// (Node, tests/peers) on 127.0.0.1, with the helpers the end-to-end tests
// share: waits on real time with the client's clock following it, taps,
// the server's test orders, snapshots.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "app/Application.h"
#include "game/GameScreen.h"
#include "link/auth/AuthHelper.h"
#include "link/auth/FacebookHelper.h"
#include "link/client/ZelkWSocketClient.h"
#include "link/rest/URLLoaderInline.h"
#include "link/rest/URLPool.h"
#include "lobby/LobbyHooks.h"
#include "lobby/MainStackScreen.h"
#include "lobby/MainSubScreen.h"
#include "lobby/RollButtons.h"
#include "platform/audio/SoundManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/display/Stage.h"
#include "platform/gl/Snapshot.h"
#include "platform/net/HttpClient.h"
#include "platform/store/LocalStore.h"
#include "shell/popups/YesNoPopUp.h"
#include "platform/store/Settings.h"
#include "platform/ui/PopUpManager.h"
#include "shell/CustomBootstrap.h"
#include "shell/GlobalSignalPool.h"
#include "shell/GlobalStyles.h"
#include "shell/LanguageSelector.h"
#include "shell/ScreenPool.h"
#include "shell/SharedObjectManager.h"
#include "shell/StaticPool.h"
#include "shell/toast/Toast.h"
#include "support/FakeDevice.h"
#include "support/NodePeer.h"
#include "support/SilentAudio.h"
#include "table/GameCoordinator.h"
#include "table/SeatTable.h"

namespace okey::test {

using nlohmann::json;
using transport::testing::NodePeer;

// Starting value of the manual clock, so that the client's time begins at the present date; from
// then on it runs ahead, as wait() moves it faster than real time.
inline int64_t realEpochMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Size of the stage and of the fake device's screen; the name goes into the snapshot file names.
struct WindowShape {
    float width;
    float height;
    const char* name;
};

// The client as app/main.cpp runs it, on a stage of the given shape, against
// the local game server started for the test.
class ClientFixture {
protected:
    // The client's time runs this many times faster than the server's.
    static constexpr int SPEED = 2;

    explicit ClientFixture(WindowShape shape) : shape_(shape), stage(shape.width, shape.height) {}

    // The ASSERT, FAIL and GTEST_SKIP macros return from this function only. The caller has to
    // wrap the call in ASSERT_NO_FATAL_FAILURE and then look at IsSkipped() before going on.
    void setUpClient() {
        const std::string why = NodePeer::missing("socket.io");
        if (!why.empty()) {
            // With CI set, a missing Node or socket.io is a failure, so the tests cannot drop out
            // unnoticed there; elsewhere they are skipped.
            if (std::getenv("CI")) FAIL() << why;
            GTEST_SKIP() << why;
        }
        // The process id keeps test programs running side by side out of each other's data; the
        // folder is emptied first in case an earlier process had the same id.
        dataDir = std::filesystem::path(OKEY_BINARY_DIR) / "app-e2e-data" / std::to_string(::getpid());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        plat::LocalStore::setDataFolder(dataDir);
        plat::Device::setInstance(&device);
        StaticPool::setSoundManager(&sounds);
        LobbyHooks::reset();
        // Must come before the addresses below, which are built from the port the server is found
        // on.
        ASSERT_TRUE(server.start("game-server/server.js", serverArgs));
        URLLoaderInline::clearGlobalData();
        const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());
        URLPool::setServerBase(origin + "/");
        plat::HttpSettings http;
        // The origin is listed without the closing slash that the server base has.
        http.plainHttpOrigins = {origin};
        httpClient = plat::HttpClient::create(runtime, http);
        plat::HttpClient::setInstance(httpClient.get());
    }
    void tearDownClient() {
        // There is no application when set-up failed or was skipped. Pop-ups are removed while the
        // application still exists, and the singletons below are reset only after it is gone.
        if (app) {
            plat::ui::PopUpManager::instance().removeAllPopUps();
            app.reset();
        }
        ScreenPool::reset();
        LobbyHooks::reset();
        GameCoordinator::reset(false);
        SeatTable::clear();
        GlobalStyles::installed = false;
        Toast::globalShowLocation = std::string(Toast::LOCATION_BOTTOM);
        // The client, the sounds and the device belong to the fixture, so the global pointers to
        // them are cleared before its members are destroyed.
        plat::HttpClient::setInstance(nullptr);
        URLLoaderInline::clearGlobalData();
        URLPool::setServerBase(URLPool::DEFAULT_SERVER);
        FacebookHelper::IS_LOGON = false;
        SharedObjectManager::resetInstance();
        GlobalSignalPool::userUpdated.removeAll();
        StaticPool::resetGameStatics();
        StaticPool::resetShared();
        StaticPool::setSoundManager(nullptr);
        LanguageSelector::selectLanguage("");
        plat::Device::setInstance(nullptr);
        // Stores are closed before their folder is deleted.
        plat::LocalStore::closeAll();
        std::filesystem::remove_all(dataDir);
        server.stop();
    }

    void start() {
        app = std::make_unique<Application>(runtime, stage, plat::Settings{});
        // Waits for a first screen, whichever it is. With the server out of reach none may come,
        // so such a test creates the application itself.
        ASSERT_TRUE(wait([&] { return main().activeScreen() != nullptr; }));
    }

    // Needs an application; the helpers built on it do too.
    Main& main() { return *app->bootstrap().main(); }
    SharedObjectManager& store() { return SharedObjectManager::getInstance(StaticPool::APP_NAME); }
    MainStackScreen* lobby() { return dynamic_cast<MainStackScreen*>(main().activeScreen()); }
    GameScreen* table() {
        // Null unless both the screen id and the type match, so it can be polled while screens
        // change.
        return main().activeScreenID() == ScreenPool::GAME_SCREEN ? dynamic_cast<GameScreen*>(main().activeScreen()) : nullptr;
    }
    GameCoordinator& model() { return GameCoordinator::getInstance(); }
    bool connected() {
        // Asking hasInstance() first lets this be polled before there is a socket client.
        return ZelkWSocketClient::hasInstance() &&
               ZelkWSocketClient::getInstance().websocket().readyState() == transport::WebSocketState::OPEN;
    }

    // Real time for the sockets and the server; the client's manual clock
    // follows it, SPEED times faster.
    bool wait(const std::function<bool()>& done, int timeoutMs = 20000) {
        using Clock = std::chrono::steady_clock;
        // The timeout is in real milliseconds: wait([] { return false; }, 600) is a plain pause
        // that gives the client up to about 1200 ms.
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        auto last = Clock::now();
        // The condition is tested before the deadline, so one that already holds succeeds at once.
        // It may itself call wait(), as one using serverTable() does.
        while (!done()) {
            const auto now = Clock::now();
            if (now >= deadline) return false;
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count() * SPEED;
            if (ms >= 1) {
                // 3 ms of real time become 6 on the client's clock. A stall of 80 ms would give
                // 160 but is cut to 100 and the rest dropped, so timers do not leap after a pause.
                runtime.advance(std::min<int64_t>(ms, 100));
                last = now;
            } else {
                // Less than a millisecond has passed: a frame runs with the clock unmoved, and
                // last stays as it is so that the fractions add up.
                runtime.runFrame();
                std::this_thread::yield();
            }
        }
        return true;
    }
    // A REST call of the test orders, with the sign-in token as every call has.
    json rest(const std::string& method, const std::string& path) {
        json reply;
        bool done = false;
        URLLoaderInline loader(method);
        auto handle = loader.loadWithCallback(
            URLPool::API_URL() + path,
            URLLoaderCallback([&](const json& r) { reply = r, done = true; }, [&](const URLLoaderError&) { done = true; }));
        // Only a timeout fails the test here. An error reply also ends the wait and leaves reply
        // null, which the caller receives as null JSON.
        EXPECT_TRUE(wait([&] { return done; }, 5000)) << path;
        return reply.is_object() ? reply.value("data", json()) : json();
    }
    json serverTable() { return rest("GET", "test/table"); }

    void tapCentre(plat::DisplayObject& o) {
        auto b = o.stageBounds();
        ASSERT_TRUE(b);
        const float x = b->x + b->width / 2, y = b->y + b->height / 2;
        // Press and release share one touch id, one point and one client time, so the tap has no
        // length or movement. Deferred work runs after each half.
        stage.processTouch(1, plat::TouchPhase::Began, x, y, clock.nowMs());
        runtime.runDeferred();
        stage.processTouch(1, plat::TouchPhase::Ended, x, y, clock.nowMs());
        runtime.runDeferred();
    }
    // Turns the lobby's carousel so that a button stands at the front, and taps it.
    void tapRing(int index) {
        auto* home = dynamic_cast<MainSubScreen*>(lobby()->screenNavigator()->activeScreen());
        ASSERT_NE(home, nullptr);
        RollButtons* ring = home->rollButtons();
        // Buttons lie a quarter turn apart: index 1 needs scroll 0, index 0 needs +π/2 and index 2
        // needs -π/2.
        ring->setScroll(std::numbers::pi_v<float> / 2 * (1 - index));
        ring->frameStep();
        ring->frameStep();
        // Calls the ring's handler directly, so no touch has to hit the turned button.
        ring->buttonTapped(index);
        runtime.runDeferred();
    }
    // The first visible widget of a type anywhere on the stage.
    template <typename T>
    T* shown() {
        T* found = nullptr;
        // Searches depth first, a parent before its children, and stops at the first match.
        // Visibility is read from the widget itself, not from its ancestors.
        std::function<void(plat::DisplayObject&)> look = [&](plat::DisplayObject& o) {
            if (found) return;
            if (auto* t = dynamic_cast<T*>(&o); t && o.visible()) found = t;
            if (auto* c = dynamic_cast<plat::DisplayObjectContainer*>(&o))
                for (int i = 0; i < c->numChildren() && !found; ++i) look(*c->getChildAt(i));
        };
        look(stage);
        return found;
    }
    // Quick play; a new player is first offered the tutorial, which is declined.
    void quickPlay() {
        tapRing(RollButtons::QUICK_PLAY);
        ASSERT_TRUE(wait([&] { return table() != nullptr || shown<YesNoPopUp>() != nullptr; }))
            << "quick play brings the table or the tutorial offer";
        if (auto* offer = shown<YesNoPopUp>(); offer && table() == nullptr) {
            // Makes sure that the pop-up being declined is the tutorial offer and not another
            // yes/no question.
            ASSERT_EQ(offer->titleLabel->text(), "Öğretici Tur");
            tapCentre(*offer->noButton);
        }
    }
    void snapshot(const std::string& name) {
        // Without an offscreen GL context no picture is written and the test goes on.
        if (!plat::gl::OffscreenContext::instance()) return;
        const std::string path = std::string(OKEY_BINARY_DIR) + "/app-" + shape_.name + "-" + name;
        EXPECT_TRUE(plat::gl::renderToPng(stage, path)) << path;
    }
    std::vector<TileId> sorted(std::vector<TileId> ids) {
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    std::vector<TileId> serverHand(const json& t) {
        std::vector<TileId> ids;
        // Null JSON from a failed call has no members to index; it gives an empty hand.
        if (t.is_object() && t["hand"].is_array())
            for (const auto& id : t["hand"]) ids.push_back(id.get<TileId>());
        // Sorted so that a comparison with the client's hand ignores the order of the tiles.
        return sorted(ids);
    }

    // How the local game server is started.
    // A client slowed by a loaded machine still answers the bots' work in time.
    std::vector<std::string> serverArgs{"--seed", "11", "--turn-ms", "700", "--quick-bots", "--bot-reply-ms", "15000"};
    std::filesystem::path dataDir;
    // Declared before device, whose initialiser reads it.
    WindowShape shape_;
    FakeDevice device = [this] {
        FakeDevice d{"tr"};
        d.screen = {static_cast<int>(shape_.width), static_cast<int>(shape_.height)};
        return d;
    }();
    plat::SoundManager sounds{std::make_unique<SilentBackend>()};
    NodePeer server;
    // Declared before the runtime, which is built on it.
    plat::ManualClock clock{realEpochMs()};
    plat::Runtime runtime{clock};
    std::unique_ptr<plat::HttpClient> httpClient;
    AuthHelper auth;
    FacebookHelper facebook;
    plat::Stage stage;
    // Declared last and so destroyed first, ahead of the stage and runtime it was given.
    std::unique_ptr<Application> app;
};

}  // namespace okey::test
