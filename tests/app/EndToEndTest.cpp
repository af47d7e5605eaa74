// The whole client, as app/main.cpp runs it, against the local game server
// (Node, tests/peers) on 127.0.0.1: a guest signs in, plays quick, and a
// whole hand is played to its result, the bots' turns worked out by this
// client's replies to the server's requests; on the way the connection is
// lost and comes back, and the table is restored. Snapshots of the table in
// the middle of the hand, of the lost connection and of the result are
// written into the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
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
#include "lobby/EnteranceScreen.h"
#include "lobby/LobbyHooks.h"
#include "lobby/MainStackScreen.h"
#include "lobby/MainSubScreen.h"
#include "lobby/RollButtons.h"
#include "panels/ResultPopUp.h"
#include "platform/audio/SoundManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/display/Stage.h"
#include "platform/gl/Snapshot.h"
#include "platform/net/HttpClient.h"
#include "platform/store/LocalStore.h"
#include "platform/store/Settings.h"
#include "platform/ui/PopUpManager.h"
#include "shell/CustomBootstrap.h"
#include "shell/GlobalSignalPool.h"
#include "shell/GlobalStyles.h"
#include "shell/LanguageSelector.h"
#include "shell/ScreenPool.h"
#include "shell/SharedObjectManager.h"
#include "shell/StaticPool.h"
#include "shell/popups/ConfirmPopUp.h"
#include "shell/toast/Toast.h"
#include "support/FakeDevice.h"
#include "support/NodePeer.h"
#include "support/SilentAudio.h"
#include "table/GameCoordinator.h"
#include "table/SeatTable.h"

namespace okey::test {
namespace {

using nlohmann::json;
using transport::testing::NodePeer;

int64_t realEpochMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

class EndToEndTest : public ::testing::Test {
protected:
    // The client's time runs this many times faster than the server's.
    static constexpr int SPEED = 2;

    void SetUp() override {
        const std::string why = NodePeer::missing("socket.io");
        if (!why.empty()) {
            if (std::getenv("CI")) FAIL() << why;
            GTEST_SKIP() << why;
        }
        dataDir = std::filesystem::path(OKEY_BINARY_DIR) / "app-e2e-data" / std::to_string(::getpid());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        plat::LocalStore::setDataFolder(dataDir);
        plat::Device::setInstance(&device);
        StaticPool::setSoundManager(&sounds);
        LobbyHooks::reset();
        ASSERT_TRUE(server.start("game-server/server.js", {"--seed", "11", "--turn-ms", "700", "--quick-bots"}));
        URLLoaderInline::clearGlobalData();
        const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());
        URLPool::setServerBase(origin + "/");
        plat::HttpSettings http;
        http.plainHttpOrigins = {origin};
        httpClient = plat::HttpClient::create(runtime, http);
        plat::HttpClient::setInstance(httpClient.get());
    }
    void TearDown() override {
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
        plat::LocalStore::closeAll();
        std::filesystem::remove_all(dataDir);
        server.stop();
    }

    void start() {
        app = std::make_unique<Application>(runtime, stage, plat::Settings{});
        ASSERT_TRUE(wait([&] { return main().activeScreen() != nullptr; }));
    }

    Main& main() { return *app->bootstrap().main(); }
    SharedObjectManager& store() { return SharedObjectManager::getInstance(StaticPool::APP_NAME); }
    MainStackScreen* lobby() { return dynamic_cast<MainStackScreen*>(main().activeScreen()); }
    GameScreen* table() {
        return main().activeScreenID() == ScreenPool::GAME_SCREEN ? dynamic_cast<GameScreen*>(main().activeScreen()) : nullptr;
    }
    GameCoordinator& model() { return GameCoordinator::getInstance(); }
    bool connected() {
        return ZelkWSocketClient::hasInstance() &&
               ZelkWSocketClient::getInstance().websocket().readyState() == transport::WebSocketState::OPEN;
    }

    // Real time for the sockets and the server; the client's manual clock
    // follows it, SPEED times faster.
    bool wait(const std::function<bool()>& done, int timeoutMs = 20000) {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        auto last = Clock::now();
        while (!done()) {
            const auto now = Clock::now();
            if (now >= deadline) return false;
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count() * SPEED;
            if (ms >= 1) {
                runtime.advance(std::min<int64_t>(ms, 100));
                last = now;
            } else {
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
        EXPECT_TRUE(wait([&] { return done; }, 5000)) << path;
        return reply.is_object() ? reply.value("data", json()) : json();
    }
    json serverTable() { return rest("GET", "test/table"); }

    void tapCentre(plat::DisplayObject& o) {
        auto b = o.stageBounds();
        ASSERT_TRUE(b);
        const float x = b->x + b->width / 2, y = b->y + b->height / 2;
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
        ring->setScroll(std::numbers::pi_v<float> / 2 * (1 - index));
        ring->frameStep();
        ring->frameStep();
        ring->buttonTapped(index);
        runtime.runDeferred();
    }
    void snapshot(const std::string& name) {
        if (!plat::gl::OffscreenContext::instance()) return;
        const std::string path = std::string(OKEY_BINARY_DIR) + "/" + name;
        EXPECT_TRUE(plat::gl::renderToPng(stage, path)) << path;
    }
    std::vector<TileId> sorted(std::vector<TileId> ids) {
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    std::vector<TileId> serverHand(const json& t) {
        std::vector<TileId> ids;
        if (t.is_object() && t["hand"].is_array())
            for (const auto& id : t["hand"]) ids.push_back(id.get<TileId>());
        return sorted(ids);
    }

    std::filesystem::path dataDir;
    FakeDevice device{"tr"};
    plat::SoundManager sounds{std::make_unique<SilentBackend>()};
    NodePeer server;
    plat::ManualClock clock{realEpochMs()};
    plat::Runtime runtime{clock};
    std::unique_ptr<plat::HttpClient> httpClient;
    AuthHelper auth;
    FacebookHelper facebook;
    plat::Stage stage{1280, 720};
    std::unique_ptr<Application> app;
};

TEST_F(EndToEndTest, AGuestPlaysAWholeHandWithTheBotsWorkedOutHereThroughALostConnection) {
    ASSERT_NO_FATAL_FAILURE(start());
    auto* entrance = dynamic_cast<EnteranceScreen*>(main().activeScreen());
    ASSERT_NE(entrance, nullptr) << "no stored sign-in: the entrance first";
    EXPECT_FALSE(ZelkWSocketClient::hasInstance() && connected()) << "no realtime connection before a sign-in";

    // Guest sign-in: the lobby, and the realtime connection with the handler.
    tapCentre(*entrance->guestButton());
    ASSERT_TRUE(wait([&] { return lobby() && connected() && app->socketListener(); }));
    ASSERT_TRUE(wait([&] { return lobby()->screenNavigator() && lobby()->screenNavigator()->activeScreen(); }));
    wait([] { return false; }, 600);

    // Quick play: the server seats the player with three bots, the handler
    // brings the table up, the count-down ends in the deal.
    tapRing(RollButtons::QUICK_PLAY);
    ASSERT_TRUE(wait([&] { return table() != nullptr; })) << "the join brings the table";
    EXPECT_EQ(model().users.size(), 4u);
    ASSERT_TRUE(model().myInfo);
    EXPECT_EQ(model().myInfo->_id, store().getProperty("user", "_id"));
    ASSERT_TRUE(wait([&] { return model().gameStarted; })) << "count-down, deal and start";
    EXPECT_GE(model().myHandIndexes.size(), 21u);

    // The middle of the hand: the bots have played, from this client's answers.
    ASSERT_TRUE(wait([&] { return model().gameStarted && model().availableBlockNum > 0 && model().availableBlockNum <= 13; }));
    json mid = serverTable();
    ASSERT_TRUE(mid.is_object());
    EXPECT_EQ(mid["state"], "playing");
    EXPECT_GT(mid["bots"]["asked"].get<int>(), 4);
    // One request may be on its way.
    EXPECT_GE(mid["bots"]["answered"].get<int>(), mid["bots"]["asked"].get<int>() - 1) << mid.dump();
    EXPECT_EQ(mid["bots"]["refused"], 0) << mid.dump();
    EXPECT_EQ(mid["bots"]["own"], 0) << "no bot played without this client's reply";
    EXPECT_EQ(table()->availableBlockNumLabel->text(), std::to_string(model().availableBlockNum));
    snapshot("app-table-midhand.png");

    // The connection drops: the retry dialog, the server waits; the button
    // reconnects and the table is restored from the server's state.
    const json dropped = rest("POST", "test/dropConnection");
    EXPECT_EQ(dropped["dropped"], true);
    auto retryDialog = [] {
        return dynamic_cast<ConfirmPopUp*>(plat::ui::PopUpManager::instance().getPopUpByName("retryConnection"));
    };
    ASSERT_TRUE(wait([&] { return retryDialog() != nullptr; })) << "a lost connection opens the retry dialog";
    EXPECT_EQ(retryDialog()->titleLabel->text(), "Bağlantı Sağlanamıyor");
    EXPECT_EQ(serverTable()["paused"], true);
    snapshot("app-connection-lost.png");
    // The indicator over the table holds touches for its second.
    wait([] { return false; }, 800);
    ASSERT_NE(retryDialog(), nullptr);
    tapCentre(*retryDialog()->yesButton);
    ASSERT_TRUE(wait([&] { return retryDialog() == nullptr && connected(); }));
    ASSERT_TRUE(wait([&] { return serverTable()["paused"] == false; }, 8000)) << "the recovery resumes the game";
    ASSERT_NE(table(), nullptr) << "the table stays";
    // The hand on the rack is the server's again (it changes only on the
    // player's own turns, so it settles between them).
    bool same = false;
    ASSERT_TRUE(wait([&] {
        const json t = serverTable();
        same = serverHand(t) == sorted(model().myHandIndexes);
        return same || t["state"] != "playing";
    }));
    EXPECT_TRUE(same);

    // The hand to its end: the result pop-up over the table.
    auto result = [] {
        auto& popUps = plat::ui::PopUpManager::instance();
        for (const char* name : {"ResultPopUp"})
            if (auto* p = dynamic_cast<ResultPopUp*>(popUps.getPopUpByName(name))) return p;
        return static_cast<ResultPopUp*>(nullptr);
    };
    ASSERT_TRUE(wait([&] { return result() != nullptr; }, 60000)) << serverTable().dump();
    const json end = serverTable();
    EXPECT_TRUE(end["state"] == "done" || end["state"] == "between") << end.dump();
    EXPECT_EQ(end["bots"]["own"], 0) << end.dump();
    wait([] { return false; }, 800);  // the pop-up's slide-in
    snapshot("app-hand-result.png");
}

}  // namespace
}  // namespace okey::test
