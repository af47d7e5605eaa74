// The table's panels against the local game server, driven by the real
// realtime client, the real event handler and the real table screen: a hand
// played to its result, the countdown into the next round, the game's end,
// play again, the score sheet from the menu, back to the lobby, and a
// tournament game's result.
//
// The client's clock is the manual clock moved on in step with real time
// while the loop runs, so the client's timers keep pace with the server's.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "app/AppRealtimeShell.h"
#include "app/ZelkConnectionListener.h"
#include "game/GameScreen.h"
#include "game/ITableSender.h"
#include "link/client/ZelkWSocketClient.h"
#include "link/codes/SocketCodes.h"
#include "link/rest/ReplyEnvelope.h"
#include "link/rest/URLLoaderInline.h"
#include "link/rest/URLPool.h"
#include "link/websocket/NodePeer.h"
#include "panels/InGameMenu.h"
#include "panels/ResultPopUp.h"
#include "panels/ScoreBoard.h"
#include "panels/ScorePopUp.h"
#include "platform/assets/EmbeddedAssets.h"
#include "platform/core/Logger.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/gl/Snapshot.h"
#include "platform/net/HttpClient.h"
#include "platform/net/TcpSocket.h"
#include "platform/ui/Drawers.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/StackScreenNavigator.h"
#include "shell/LanguageSelector.h"
#include "shell/RoomSettings.h"
#include "shell/ScreenPool.h"
#include "shell/ShellFixture.h"
#include "shell/controls/ShellFixture.h"
#include "table/GameCoordinator.h"

namespace okey::test {
namespace {

using nlohmann::json;
using transport::testing::NodePeer;
namespace RQ = SocketCodes::REQUEST;

// One server for the program: quick bots, a short turn for the player.
NodePeer* gameServer() {
    // The lambda runs on the first call and its outcome is kept for the whole program, so both
    // tests talk to one server process. After a failed start the stored pointer is null, and later
    // calls return null without trying again.
    static std::unique_ptr<NodePeer> peer = [] {
        auto p = std::make_unique<NodePeer>();
        if (!NodePeer::missing("socket.io").empty() ||
            !p->start("game-server/server.js", {"--seed", "11", "--turn-ms", "300", "--quick-bots"}))
            p.reset();
        return p;
    }();
    // The static keeps ownership; callers borrow the pointer and must check it for null.
    return peer.get();
}

// Joins a real client, listener and game screen to the server process. SetUp builds them in order
// of need: stage and screens, HTTP, guest sign-in, then the realtime connection that uses the
// token from the sign-in. The tests then drive everything through live, which runs the loop, and
// read the outcome from the screen, the coordinator and the pop-up manager.
class TablePanelsServerTest : public ShellFixture {
protected:
    void SetUp() override {
        // Comes before the first possible exit from SetUp. TearDown also runs after a skip or a
        // failed assertion, and would otherwise put back an empty sink.
        previousSink = plat::Logger::setSink([](plat::LogLevel, const std::string&) {});
        if (!plat::TcpSocket::create(runtime)) GTEST_SKIP() << "the platform TCP socket is not available";
        const std::string why = NodePeer::missing("socket.io");
        // The server is started only when nothing is missing, as || stops at a non-empty why. When
        // the start itself fails, why stays empty, which is how the CI message tells the two cases
        // apart.
        if (!why.empty() || !gameServer()) {
            // Missing tools skip a developer's run but fail CI, where they must be installed.
            if (std::getenv("CI")) FAIL() << (why.empty() ? "the local game server did not start" : why);
            GTEST_SKIP() << why;
        }
        StaticPool::initMetrics(1280, 720, "Linux");
        plat::EmbeddedAssets::registerFonts();
        ShellServices::setAssets(&shelltest::ShellFixture::art());
        ShellServices::setStage(&stage);
        plat::ui::PopUpManager::instance().setRoot(&stage);
        frameHook = plat::ScopedConnection(stage.attachTo(runtime));
        LanguageSelector::selectLanguage("tr");

        // The stage owns the navigator and nav is a plain pointer into it. TearDown takes a null
        // nav as the sign that SetUp stopped before this point.
        nav = stage.addChild(std::make_unique<plat::ui::StackScreenNavigator>());
        nav->setSize(1280, 720);
        ScreenPool::setScreenFactory(ScreenPool::GAME_SCREEN, [this] {
            GameScreenHooks h;
            // Reads listener when a turn starts, not when the hook is made, so the factory can be
            // registered before the listener exists.
            h.startTurn = [this](const json& payload) { listener->onStartTurn(payload); };
            h.makeResultPopUp = [](const json& result) {
                auto popUp = std::make_unique<ResultPopUp>();
                popUp->setData(result);
                return std::unique_ptr<plat::DisplayObject>(std::move(popUp));
            };
            h.makeTableMenu = [] { return std::unique_ptr<plat::DisplayObject>(std::make_unique<InGameMenu>()); };
            return std::unique_ptr<plat::DisplayObject>(std::make_unique<GameScreen>(tableSender, std::move(h)));
        });
        ScreenPool::registerScreens(*nav, ScreenPool::MAIN_STACK_SCREEN);
        GameCoordinator::reset(false);

        // The same origin is used twice: with a slash as the base of the server's URLs, and
        // without one in the list of origins for plain HTTP.
        const std::string origin = "http://127.0.0.1:" + std::to_string(gameServer()->port());
        URLPool::setServerBase(origin + "/");
        plat::HttpSettings settings;
        settings.plainHttpOrigins = {origin};
        http = plat::HttpClient::create(runtime, settings);
        plat::HttpClient::setInstance(http.get());
        // Needs the server base and the HTTP client set above, and fills the token that connect
        // passes on below.
        ASSERT_TRUE(signIn());

        client = std::make_unique<ZelkWSocketClient>();
        client->initialize();
        listener = std::make_unique<ZelkConnectionListener>(shell);
        // One listener object takes all four roles. The client holds plain pointers to it, so
        // TearDown clears the same four before the listener is destroyed.
        client->setConnectionRequestListener(listener.get());
        client->setNotificationListener(listener.get());
        client->setGameLogicListener(listener.get());
        client->setChatListener(listener.get());
        bool connected = false;
        // Added before connect so that the signal can't be missed. The connection is declared
        // after the flag it writes to, so it is cut first when SetUp returns.
        plat::ScopedConnection c(client->websocket().connected.add([&] { connected = true; }));
        ASSERT_TRUE(client->connect(URLPool::WS_URL(), token));
        ASSERT_TRUE(live([&] { return connected; }));
    }
    void TearDown() override {
        plat::ui::PopUpManager::instance().removeAllPopUps();
        // Null when SetUp skipped or failed early; the rest of TearDown has to cope with that
        // state too.
        if (client) {
            client->setConnectionRequestListener(nullptr);
            client->setNotificationListener(nullptr);
            client->setGameLogicListener(nullptr);
            client->setChatListener(nullptr);
        }
        // The client goes before the listener it was calling, and both go before the screens they
        // act on.
        client.reset();
        listener.reset();
        if (nav) stage.removeChild(nav);
        runtime.runDeferred();
        plat::ui::PopUpManager::instance().setRoot(nullptr);
        frameHook.disconnect();
        ScreenPool::reset();
        GameCoordinator::reset(false);
        plat::HttpClient::setInstance(nullptr);
        URLLoaderInline::clearGlobalData();
        URLPool::setServerBase(URLPool::DEFAULT_SERVER);
        StaticPool::redirectScreen.clear();
        StaticPool::initMetrics(StaticPool::PRESET_WIDTH, StaticPool::PRESET_HEIGHT, "Linux");
        // Restored last, so that whatever the steps above log is still swallowed.
        plat::Logger::setSink(previousSink);
    }

    // Runs the loop on real sockets, moving the manual clock with real time,
    // until the condition holds.
    bool live(const std::function<bool()>& done, int timeoutMs = 15000) {
        // The time limit is measured in real time, and the condition is tested before it. A
        // condition that already holds returns true without running the loop at all; at the limit
        // the result is false and the caller decides what that means.
        const auto start = std::chrono::steady_clock::now();
        auto last = start;
        while (!done()) {
            const auto now = std::chrono::steady_clock::now();
            if (now - start > std::chrono::milliseconds(timeoutMs)) return false;
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
            // The manual clock moves in whole milliseconds. After 0.4 ms the count is 0, so last
            // stays and the fraction keeps growing; after 2.7 ms the clock moves by 2 and the
            // remaining 0.7 is dropped. The clock can thus fall a little behind real time but is
            // not pushed ahead of it here.
            if (ms > 0) {
                runtime.advance(ms);
                last = now;
            } else {
                // Less than a millisecond has passed: sockets still get their turn, and the short
                // sleep keeps the wait from spinning.
                runtime.runFrame();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return true;
    }

    // Turns the loader's callbacks into a plain call by running live until one of them sets done.
    // An error, or no answer in 5 seconds, gives back a null json, so callers have to check the
    // envelope's status.
    json rest(const char* method, const std::string& path, const json& fields = json::object()) {
        json reply;
        bool done = false;
        URLLoaderInline loader(method);
        loader.setData(fields);
        auto h = loader.loadWithCallback(URLPool::API_URL() + path,
                                         URLLoaderCallback([&](const json& r) { reply = r, done = true; },
                                                           [&](const URLLoaderError&) { done = true; }));
        live([&] { return done; }, 5000);
        return reply;
    }
    bool signIn() {
        ReplyEnvelope e = ReplyEnvelope::read(rest("POST", "api/users/loginAsGuest"));
        // The order matters: the key is looked for before it is read, and its type is checked
        // before get, which would throw on anything but a string.
        if (!e.status || !e.data.contains("token") || !e.data["token"].is_string()) return false;
        // Kept in three places for three readers: the member for the realtime connection, the
        // loader's global data for later REST calls, and the user record in the store, whose name
        // the score sheet is compared with.
        token = e.data["token"].get<std::string>();
        URLLoaderInline::setGlobal("token", token);
        store().setObject("user", e.data["user"]);
        return true;
    }

    // A picture of the stage to look at (nothing without a GL context).
    void shoot(const std::string& name) {
        if (plat::gl::renderToPixels(stage)) plat::gl::renderToPng(stage, std::string(OKEY_BINARY_DIR) + "/" + name + ".png");
    }
    // Null while any other screen is active, so the tests can wait on it for the player's seat and
    // for the departure from a table.
    GameScreen* table() const {
        return nav->activeScreenID() == ScreenPool::GAME_SCREEN ? dynamic_cast<GameScreen*>(nav->activeScreen()) : nullptr;
    }
    bool playing() const { return table() && GameCoordinator::getInstance().gameStarted; }
    // Looks the pop-up up anew on each call and counts it only while the manager still lists it,
    // so a null answer also tells that the result has gone.
    ResultPopUp* result() const {
        auto* r = dynamic_cast<ResultPopUp*>(plat::ui::PopUpManager::instance().getPopUpByName("ResultPopUp"));
        return r && plat::ui::PopUpManager::instance().isPopUp(r) ? r : nullptr;
    }
    // Seated and dealt, then the hand ended on the server's test order.
    bool playHandToItsResult() {
        // The end order makes sense only for a running hand, hence the wait first. The order goes
        // over REST, but the result comes back over the realtime connection and opens through the
        // screen's makeResultPopUp hook.
        if (!live([&] { return playing(); }, 20000)) return false;
        if (!ReplyEnvelope::read(rest("POST", "test/endHand")).status) return false;
        return live([&] { return result() != nullptr; }, 15000);
    }

    plat::Logger::Sink previousSink;
    plat::Stage stage{1280, 720};
    plat::ScopedConnection frameHook;
    plat::ui::StackScreenNavigator* nav = nullptr;
    std::unique_ptr<plat::HttpClient> http;
    SocketTableSender tableSender;
    AppRealtimeShell shell;
    // Declared before the listener, so by member order alone it would outlive the listener it
    // points to. TearDown resolves this by clearing the pointers and releasing both by hand.
    std::unique_ptr<ZelkWSocketClient> client;
    std::unique_ptr<ZelkConnectionListener> listener;
    std::string token;
};

// One long run on a single connection, as each stage needs the state the one before it left: two
// rounds at one table, a new room by play again, then the lobby.
TEST_F(TablePanelsServerTest, AGameOfTwoHandsThenPlayAgainThenBackToTheLobby) {
    // The flags are assist, folding and team, followed by the entry of 750, two hands and no
    // tournament stage. Two hands are needed to see both a result with a next round and a final
    // one.
    RoomSettings{false, false, false, 750, 2, std::nullopt}.store();
    client->send(RQ::JOIN_QUICK_ROOM, json{{"roomSettings", json(toJson(RoomSettings::stored()))}, {"slotId", nullptr}});
    ASSERT_TRUE(live([&] { return table() != nullptr; })) << "not seated";

    // The score sheet from the table menu, asked of the server.
    ASSERT_TRUE(live([&] { return playing(); }, 20000)) << "the hand did not start";
    shoot("panels-table");
    table()->gameDrawer->toggleRightDrawer();
    // A condition that never holds makes this a plain wait of 500 ms, here for the drawer to
    // finish moving. The false it returns is ignored on purpose.
    live([] { return false; }, 500);
    shoot("panels-table-menu");
    table()->gameDrawer->toggleRightDrawer();
    // Sends the score request on opening. The grid gets its columns with the reply, so the wait
    // below looks for five of them: one leading column and four seats.
    ScorePopUp* sheet = ScorePopUp::openForCurrentTable();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(live([&] { return sheet->scoreBoard->scoreGrid->columns().size() == 5; }));
    EXPECT_EQ(sheet->scoreBoard->scoreGrid->columns()[1].headerText,
              store().getProperty("user", "name").get<std::string>());  // the player's seat, 0
    // Round 1 of the 2 hands stored above.
    EXPECT_EQ(sheet->infoLines[1]->text(), "1/2");
    sheet->closeHandler();

    // The first hand: a result with a countdown to the next round.
    ASSERT_TRUE(playHandToItsResult()) << "no result of the first hand";
    ResultPopUp* first = result();
    // Another hand follows, so the player may neither leave by the action button nor play again;
    // the server moves everyone on.
    EXPECT_TRUE(first->result().nextRound);
    EXPECT_FALSE(first->actionButton->isEnabled());
    EXPECT_FALSE(first->replayButton->visible());
    ASSERT_EQ(first->result().userScores.size(), 4u);
    EXPECT_EQ(first->result().userScores[0].rank, 1u);
    // The countdown's first tick, one second in.
    ASSERT_TRUE(live([&] { return result() && result()->actionButton->label().starts_with("Sıradaki Oyun: "); }, 3000));
    // The caption holds the seconds left after the tick, so a first tick that reads 1 means the
    // server announced the next round 2 seconds ahead.
    EXPECT_EQ(result()->actionButton->label(), "Sıradaki Oyun: 1");
    shoot("panels-table-round-result");
    // Kept for comparing addresses only. The table it points to is replaced by the next round and
    // must not be used after that.
    GameScreen* firstTable = table();
    // The next round replaces the table, and the result goes with it.
    ASSERT_TRUE(live([&] { return result() == nullptr && table() && table() != firstTable; }, 10000));
    EXPECT_EQ(GameCoordinator::getInstance().currentRound, 2u);

    // The second hand ends the game: rewards, play again offered.
    ASSERT_TRUE(playHandToItsResult()) << "no result of the game";
    ResultPopUp* end = result();
    EXPECT_FALSE(end->result().nextRound);
    EXPECT_TRUE(end->actionButton->isEnabled());
    ASSERT_TRUE(end->replayButton->visible());
    for (const auto& e : end->result().userScores) EXPECT_TRUE(e.reward) << e.name;

    // Play again: left, then a new quick game with the stored preferences.
    const std::string oldRoom = GameCoordinator::getInstance().roomId;
    // Differs from the first game in assist and in the number of hands, so the checks below can
    // tell that the stored preferences were used and not the old table's settings.
    RoomSettings{true, false, false, 750, 1, std::nullopt}.store();  // one hand this time
    end->replayHandler();
    // Checked before the loop runs again, while the leave request is still unanswered.
    EXPECT_FALSE(end->replayButton->isEnabled());
    // The old table is still on screen at this moment, so a table alone proves nothing; the room
    // has to be a different one.
    ASSERT_TRUE(live([&] { return table() && GameCoordinator::getInstance().roomId != oldRoom; }, 10000))
        << "not seated again";
    ASSERT_TRUE(GameCoordinator::getInstance().roomSettings);
    EXPECT_TRUE(GameCoordinator::getInstance().roomSettings->is_assist);
    EXPECT_EQ(GameCoordinator::getInstance().roomSettings->turns, 1u);

    // That game's result leads back to the lobby.
    ASSERT_TRUE(playHandToItsResult()) << "no result of the new game";
    // The change of screen happens within the call and is checked at once. The pop-up goes later,
    // so that check has to run the loop.
    result()->closeHandler();
    EXPECT_EQ(nav->activeScreenID(), ScreenPool::MAIN_STACK_SCREEN);
    ASSERT_TRUE(live([&] { return plat::ui::PopUpManager::instance().popUpCount() == 0; }, 3000));
    EXPECT_TRUE(StaticPool::redirectScreen.empty());
    // The server let the player go: the score request finds no table.
    bool answered = false;
    json scores;
    // Asks the client directly, without a score sheet, so that the raw payload can be compared.
    // The callback writes to locals of this test, and wait is held until the answer is in.
    ResponseSubscription sub;
    sub.response = RQ::GET_USER_SCORES;
    sub.callback = [&](const json& payload, const json&) { scores = payload, answered = true; };
    auto wait = client->send(RQ::GET_USER_SCORES, nullptr, std::move(sub));
    ASSERT_TRUE(live([&] { return answered; }, 5000));
    EXPECT_EQ(scores, (json{{"users", json::array()}, {"scores", json::array()}}));
}

TEST_F(TablePanelsServerTest, ATournamentGamesResultLeadsToTheTournamentPage) {
    // No join request is sent here: the server seats the player on the test order, and the table
    // opens through the realtime connection.
    ASSERT_TRUE(ReplyEnvelope::read(rest("POST", "test/tournamentTable", {{"stage", 2}})).status);
    ASSERT_TRUE(live([&] { return table() != nullptr; })) << "not seated";
    EXPECT_TRUE(GameCoordinator::getInstance().isTournament);
    ASSERT_TRUE(playHandToItsResult());
    ResultPopUp* r = result();
    EXPECT_TRUE(r->isTournament());
    EXPECT_FALSE(r->replayButton->visible());
    EXPECT_EQ(r->actionButton->label(), "LOBİYE DÖN");
    r->closeHandler();
    EXPECT_EQ(nav->activeScreenID(), ScreenPool::MAIN_STACK_SCREEN);
    // Both kinds of game return to the same main screen; the redirect is what tells them apart. It
    // is global state, which TearDown clears for the next test.
    EXPECT_EQ(StaticPool::redirectScreen, ScreenPool::TOURNAMENT_LOBBY_SUB_SCREEN);
}

}  // namespace
}  // namespace okey::test
