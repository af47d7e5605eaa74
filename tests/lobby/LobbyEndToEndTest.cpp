// The real client against the local game server (Node, tests/peers): a guest
// signs in and lands in the lobby, collects the free chips, plays quick and
// comes back, creates a table, sits at an open table and enters a tournament.
// The table itself is another screen's: here the player's own seating event
// pushes the table's stand-in, as the realtime event handler does.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <thread>

#include "link/auth/AuthHelper.h"
#include "link/auth/FacebookHelper.h"
#include "link/client/ZelkWSocketClient.h"
#include "link/codes/SocketCodes.h"
#include "link/rest/URLLoaderInline.h"
#include "link/rest/URLPool.h"
#include "link/websocket/NodePeer.h"
#include "lobby/AuthService.h"
#include "lobby/BonusButton.h"
#include "lobby/CoinIndicator.h"
#include "lobby/CreateTablePopUp.h"
#include "lobby/EnteranceScreen.h"
#include "lobby/LobbyHooks.h"
#include "lobby/MainStackScreen.h"
#include "lobby/MainSubScreen.h"
#include "lobby/RollButtons.h"
#include "lobby/RoomSelectionSubScreen.h"
#include "lobby/SlideTables.h"
#include "lobby/TableSelectionItemRenderer.h"
#include "lobby/TournamentLobbySubScreen.h"
#include "lobby/TournamentSubScreen.h"
#include "panels/ResultPopUp.h"
#include "platform/display/DisplayRef.h"
#include "platform/assets/AssetFolder.h"
#include "platform/audio/SoundManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/display/Stage.h"
#include "platform/net/HttpClient.h"
#include "platform/store/LocalStore.h"
#include "platform/ui/Callout.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/Slider.h"
#include "shell/CustomBootstrap.h"
#include "shell/GlobalSignalPool.h"
#include "shell/GlobalStyles.h"
#include "shell/LanguageSelector.h"
#include "shell/ScreenPool.h"
#include "shell/SharedObjectManager.h"
#include "shell/StaticPool.h"
#include "shell/controls/DefaultButton.h"
#include "shell/controls/DefaultLabel.h"
#include "shell/popups/YesNoPopUp.h"
#include "shell/toast/Toast.h"
#include "support/FakeDevice.h"
#include "support/Pump.h"
#include "support/SilentAudio.h"

namespace okey::test {
namespace {

using nlohmann::json;
using transport::testing::NodePeer;
namespace RQ = SocketCodes::REQUEST;
namespace GL = SocketCodes::GAME_LOGIC;

int64_t realEpochMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

class LobbyEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string why = NodePeer::missing("socket.io");
        if (!why.empty()) {
            if (std::getenv("CI")) FAIL() << why;
            GTEST_SKIP() << why;
        }
        dataDir = std::filesystem::path(OKEY_BINARY_DIR) / "lobby-e2e-data" / std::to_string(::getpid());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        plat::LocalStore::setDataFolder(dataDir);
        plat::Device::setInstance(&device);
        StaticPool::setSoundManager(&sounds);
        LobbyHooks::reset();
        ASSERT_TRUE(server.start("game-server/server.js"));
        URLLoaderInline::clearGlobalData();
        const std::string origin = "http://127.0.0.1:" + std::to_string(server.port());
        URLPool::setServerBase(origin + "/");
        plat::HttpSettings settings;
        settings.plainHttpOrigins = {origin};
        http = plat::HttpClient::create(runtime, settings);
        plat::HttpClient::setInstance(http.get());
        realtime = std::make_unique<ZelkWSocketClient>();
        realtime->initialize();
    }
    void TearDown() override {
        if (bootstrap) {
            plat::ui::PopUpManager::instance().removeAllPopUps();
            bootstrap.reset();
        }
        joins.cancel();
        realtime.reset();
        service.reset();
        ScreenPool::reset();
        LobbyHooks::reset();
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
        StaticPool::redirectScreen.clear();
        LanguageSelector::selectLanguage("");
        plat::Device::setInstance(nullptr);
        plat::LocalStore::closeAll();
        std::filesystem::remove_all(dataDir);
        server.stop();
    }

    // The client as the application starts it, with the realtime link opened
    // after the sign-in and the player's own seating pushing the table.
    void start() {
        service = std::make_unique<AuthService>();
        connections += service->ready_for_websocket.add([this] { realtime->connectWithCurrentToken(); });
        connections += realtime->websocket().connected.add([this] { ++realtimeConnections; });
        Main::Services services;
        services.assetFolder = plat::appAssetFolder();
        services.refreshUI = [](plat::DisplayObject& shown) { MainStackScreen::refreshShown(shown); };
        bootstrap = std::make_unique<CustomBootstrap>(runtime, stage, *service, std::move(services));
        for (int i = 0; i < 2000 && !app().activeScreen(); ++i) runtime.advance(16);
        ASSERT_TRUE(app().assetsLoaded());
    }
    void watchSeating() {
        ResponseSubscription seated;
        seated.response = GL::USER_JOINED_ROOM;
        seated.always = true;
        seated.callback = [this](const json& payload, const json&) {
            const json id = store().getProperty("user", "_id", "");
            if (!payload.is_object() || !payload.contains("newPlayer") || payload["newPlayer"].value("_id", "") != id)
                return;
            lastRoom = payload["roomInfo"];
            app().popToRootScreen();
            ScreenPool::pushScreen(ScreenPool::GAME_SCREEN);
            plat::ui::PopUpManager::instance().removeAllPopUps();
        };
        // A standing wait comes with a send: the state request is harmless here.
        joins = realtime->send(RQ::UPDATE_GAME_STATE, nullptr, std::move(seated));
    }
    // From the table back to a new lobby shell.
    void leaveTable() {
        realtime->send(RQ::LEAVE_ROOM);
        app().popToRootScreen();
        ASSERT_TRUE(wait([&] { return shell() && shell()->isCreated(); }));
        settle(1200);
    }

    // A REST call of the signed-in player, waited for.
    json rest(const char* method, const std::string& path, const json& fields = json::object()) {
        json reply;
        bool done = false;
        URLLoaderInline loader(method);
        loader.setData(fields);
        auto h = loader.loadWithCallback(URLPool::API_URL() + path,
                                         URLLoaderCallback([&](const json& r) { reply = r, done = true; },
                                                           [&](const URLLoaderError&) { done = true; }));
        wait([&] { return done; }, 5000);
        return reply;
    }
    template <typename T>
    T* shown() {
        T* found = nullptr;
        std::function<void(plat::DisplayObject&)> look = [&](plat::DisplayObject& o) {
            if (auto* t = dynamic_cast<T*>(&o)) found = t;
            if (auto* c = dynamic_cast<plat::DisplayObjectContainer*>(&o))
                for (int i = 0; i < c->numChildren(); ++i) look(*c->getChildAt(i));
        };
        look(stage);
        return found;
    }
    // The first quick play of a new player: the tutorial offer, declined.
    void quickPlayDecliningTheTutorial() {
        tapRing(RollButtons::QUICK_PLAY);
        ASSERT_TRUE(wait([&] { return shown<YesNoPopUp>() != nullptr; })) << "no tutorial offer";
        YesNoPopUp* offer = shown<YesNoPopUp>();
        EXPECT_EQ(offer->titleLabel->text(), "Öğretici Tur");
        EXPECT_EQ(offer->noButton->label(), "Gerek Yok");
        tapCentre(*offer->noButton);
        ASSERT_TRUE(wait([&] { return atTable(); }));
    }

    Main& app() { return *bootstrap->main(); }
    SharedObjectManager& store() { return SharedObjectManager::getInstance(StaticPool::APP_NAME); }
    MainStackScreen* shell() { return dynamic_cast<MainStackScreen*>(app().activeScreen()); }
    template <typename Page>
    Page* page() {
        auto* s = shell();
        return s ? dynamic_cast<Page*>(s->screenNavigator()->activeScreen()) : nullptr;
    }
    bool atTable() { return app().activeScreenID() == ScreenPool::GAME_SCREEN; }
    // Real time for the sockets, the manual clock moved along with it.
    bool wait(const std::function<bool()>& done, int timeoutMs = 8000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            runtime.advance(16);
        }
        return true;
    }
    void settle(int ms) { runtime.advance(ms); }
    void tapCentre(plat::DisplayObject& o) {
        auto b = o.stageBounds();
        ASSERT_TRUE(b);
        const float x = b->x + b->width / 2, y = b->y + b->height / 2;
        stage.processTouch(1, plat::TouchPhase::Began, x, y, clock.nowMs());
        runtime.runDeferred();
        stage.processTouch(1, plat::TouchPhase::Ended, x, y, clock.nowMs());
        runtime.runDeferred();
    }
    // Turns the carousel so that a button stands at the front, and taps it.
    void tapRing(int index) {
        RollButtons* ring = page<MainSubScreen>()->rollButtons();
        ring->setScroll(std::numbers::pi_v<float> / 2 * (1 - index));
        ring->frameStep();
        ring->frameStep();
        ring->buttonTapped(index);
        runtime.runDeferred();
    }

    std::filesystem::path dataDir;
    FakeDevice device{"tr"};
    plat::SoundManager sounds{std::make_unique<SilentBackend>()};
    NodePeer server;
    plat::ManualClock clock{realEpochMs()};
    plat::Runtime runtime{clock};
    std::unique_ptr<plat::HttpClient> http;
    AuthHelper auth;
    FacebookHelper facebook;
    std::unique_ptr<ZelkWSocketClient> realtime;
    plat::Stage stage{1280, 720};
    std::unique_ptr<AuthService> service;
    std::unique_ptr<CustomBootstrap> bootstrap;
    plat::ConnectionBag connections;
    ResponseHandle joins;
    json lastRoom;
    int realtimeConnections = 0;
};

TEST_F(LobbyEndToEndTest, AGuestGoesFromTheEntranceThroughEveryWayIntoATable) {
    ASSERT_NO_FATAL_FAILURE(start());
    auto* entrance = dynamic_cast<EnteranceScreen*>(app().activeScreen());
    ASSERT_NE(entrance, nullptr);

    // Sign in as a guest and land in the lobby.
    tapCentre(*entrance->guestButton());
    ASSERT_TRUE(wait([&] { return shell() && realtimeConnections > 0; }));
    watchSeating();
    settle(1500);
    ASSERT_NE(page<MainSubScreen>(), nullptr);
    EXPECT_EQ(shell()->coinIndicator()->coinLabel()->text(), "10000");

    // The free chips: a new player's first ones are ready at once.
    BonusButton* bonus = shell()->bonusButton();
    ASSERT_TRUE(wait([&] { return bonus->isReady(); }));
    settle(600);
    tapCentre(*bonus);
    ASSERT_TRUE(wait([&] { return store().getProperty("user", "coin") == 11000; }));
    EXPECT_EQ(shell()->coinIndicator()->coinLabel()->text(), "11000");
    EXPECT_TRUE(shell()->bonusButton()->isCounting());

    // Quick play into a table, and back to a new lobby. A new guest is
    // offered the tutorial first; "Gerek Yok" searches at once.
    ASSERT_NO_FATAL_FAILURE(quickPlayDecliningTheTutorial());
    EXPECT_EQ(store().getProperty("user", "extra.show_tutorial"), false);
    EXPECT_EQ(lastRoom["roomSettings"]["min_coin"], 750);
    ASSERT_NO_FATAL_FAILURE(leaveTable());

    // A table of one's own: two hands, the entry they need.
    tapRing(RollButtons::CREATE_TABLE);
    settle(600);
    auto* create = dynamic_cast<CreateTablePopUp*>(plat::ui::PopUpManager::instance().getPopUpByName("CreateTablePopUp"));
    ASSERT_NE(create, nullptr);
    create->turnNumberSlider()->setValue(2);
    EXPECT_EQ(create->coinSlider()->value(), 6000);
    tapCentre(*create->createTableButton());
    ASSERT_TRUE(wait([&] { return atTable(); }));
    EXPECT_EQ(lastRoom["roomSettings"]["turns"], 2);
    EXPECT_EQ(lastRoom["roomSettings"]["min_coin"], 6000);
    ASSERT_NO_FATAL_FAILURE(leaveTable());

    // A free seat of an open table.
    tapRing(RollButtons::SELECT_TABLE);
    ASSERT_TRUE(wait([&] {
        auto* b = page<RoomSelectionSubScreen>();
        return b && !b->slideTables()->tableArray().empty();
    }));
    settle(600);
    auto* browser = page<RoomSelectionSubScreen>();
    TableSelectionItemRenderer* card = browser->slideTables()->tableArray().front();
    EXPECT_EQ(card->infoTexts()[0], "750 $");  // the cheapest first
    ExtButton* seat = nullptr;
    for (unsigned s = 0; s < 4 && !seat; ++s)
        if (card->seatButton(s)->isEnabled()) seat = card->seatButton(s);
    ASSERT_NE(seat, nullptr);
    const std::string roomId = card->roomId().value_or("");
    tapCentre(*seat);  // the lobby and its cards go when the table comes
    ASSERT_TRUE(wait([&] { return atTable(); }));
    EXPECT_EQ(lastRoom["id"], roomId);
    ASSERT_NO_FATAL_FAILURE(leaveTable());

    // A tournament: gold needs a higher level, bronze is offered and entered.
    tapCentre(*page<MainSubScreen>()->tournamentsButton());
    ASSERT_TRUE(wait([&] { return page<TournamentSubScreen>() != nullptr; }));
    settle(1600);
    tapCentre(*page<TournamentSubScreen>()->bronzeButton());
    ASSERT_TRUE(wait([&] { return plat::ui::PopUpManager::instance().popUpCount() > 0; }));
    YesNoPopUp* offer = shown<YesNoPopUp>();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->messageLabel->text(),
              "Turnuvaya girmek için 5000 çip ödeyeceksiniz. Girmek istediğinize emin misiniz?");
    tapCentre(*offer->yesButton);
    ASSERT_TRUE(wait([&] { return page<TournamentLobbySubScreen>() != nullptr; }));
    ASSERT_TRUE(wait([&] { return page<TournamentLobbySubScreen>()->stageCallout() != nullptr; }));
    settle(1000);  // the page may still be sliding in: a tap then lands beside its button
    auto* mine = page<TournamentLobbySubScreen>();
    EXPECT_EQ(mine->titleLabel()->text(), "Bronz Turnuva");
    EXPECT_TRUE(mine->stageInColour(0));
    EXPECT_FALSE(mine->stageInColour(1));
    EXPECT_EQ(mine->lossesGroup()->numChildren(), 2);
    settle(600);  // the page's slide over: a moving page takes no touches
    tapCentre(*mine->playButton());
    ASSERT_TRUE(wait([&] { return atTable(); }));
    EXPECT_EQ(lastRoom["isTournament"], true);
    EXPECT_EQ(lastRoom["roomSettings"]["stage"], 1);
}

// The two refusals the server makes only on a test's switch: the leave of
// play again refused (the player stays at the table and may press again),
// and a tournament entry answered as full (the player stays on the choice
// page and pays nothing; a later entry goes through).
TEST_F(LobbyEndToEndTest, ARefusedLeaveAndAFullTournamentKeepThePlayerWhereTheyAre) {
    ASSERT_NO_FATAL_FAILURE(start());
    auto* entrance = dynamic_cast<EnteranceScreen*>(app().activeScreen());
    ASSERT_NE(entrance, nullptr);
    tapCentre(*entrance->guestButton());
    ASSERT_TRUE(wait([&] { return shell() && realtimeConnections > 0; }));
    watchSeating();
    settle(1500);
    ASSERT_NO_FATAL_FAILURE(quickPlayDecliningTheTutorial());
    const json firstRoom = lastRoom["id"];

    // The game's result at the table, as the realtime handler opens it.
    ASSERT_EQ(rest("POST", "test/refuse", {{"leaveRoom", "true"}})["data"]["refusing"], json::array({"leaveRoom"}));
    const std::string me = store().getProperty("user", "_id").get<std::string>();
    ResultPopUp* result = ResultPopUp::open(
        {{"userScores", json::array({{{"user", {{"id", me}, {"name", "Ben"}}}, {"score", 0},
                                      {"reward", {{"coin", "100"}, {"xp", "10"}, {"won", true}}}}})},
         {"nextRound", false}});
    ASSERT_NE(result, nullptr);
    settle(600);
    ASSERT_TRUE(result->replayButton->visible());
    plat::DisplayRef<ResultPopUp> popUp(result);
    tapCentre(*result->replayButton);
    EXPECT_FALSE(result->replayButton->isEnabled());
    ASSERT_TRUE(wait([&] { return popUp && result->replayButton->isEnabled(); })) << "the refusal gives the button back";
    settle(1000);
    EXPECT_TRUE(atTable());
    EXPECT_EQ(lastRoom["id"], firstRoom);
    EXPECT_EQ(rest("GET", "test/table")["data"]["room"], firstRoom) << "still seated on the server";

    // Leaving allowed again: the same press leaves and searches anew.
    rest("POST", "test/refuse", {{"leaveRoom", "false"}});
    tapCentre(*result->replayButton);
    ASSERT_TRUE(wait([&] { return atTable() && lastRoom["id"] != firstRoom; })) << "not seated again";
    ASSERT_NO_FATAL_FAILURE(leaveTable());

    // Every tournament full: the offer, "Evet", and the page stays.
    rest("POST", "test/refuse", {{"tournamentFull", "true"}});
    const json chips = rest("GET", "api/users/info")["data"]["user"]["coin"];
    tapCentre(*page<MainSubScreen>()->tournamentsButton());
    ASSERT_TRUE(wait([&] { return page<TournamentSubScreen>() != nullptr; }));
    settle(1600);
    auto enter = [&] {
        tapCentre(*page<TournamentSubScreen>()->bronzeButton());
        ASSERT_TRUE(wait([&] { return shown<YesNoPopUp>() != nullptr; }));
        tapCentre(*shown<YesNoPopUp>()->yesButton);
    };
    ASSERT_NO_FATAL_FAILURE(enter());
    settle(1500);
    EXPECT_NE(page<TournamentSubScreen>(), nullptr) << "a full tournament leaves the player on the choice page";
    EXPECT_EQ(rest("GET", "api/users/info")["data"]["user"]["coin"], chips) << "no fee for a full tournament";

    rest("POST", "test/refuse", {{"tournamentFull", "false"}});
    ASSERT_NO_FATAL_FAILURE(enter());
    ASSERT_TRUE(wait([&] { return page<TournamentLobbySubScreen>() != nullptr; }));
    EXPECT_EQ(rest("GET", "api/users/info")["data"]["user"]["coin"], chips.get<double>() - 5000);
}

// The pictures the server names are served at least as large as they are
// drawn on a full-HD screen, and drawn smoothed: from their mipmaps where
// they are shown smaller (a gift on a badge's shelf), filtered where larger.
TEST_F(LobbyEndToEndTest, ServedPicturesAreLargeEnoughAndDrawnSmoothed) {
    const auto hosts = plat::ui::ImageLoader::settings().allowedHosts;
    plat::ui::ImageLoader::settings().allowedHosts = {"127.0.0.1"};
    struct Case {
        const char* path;
        float drawn;  // the largest side it is drawn at on a 1920 x 1080 screen
    } cases[] = {{"media/gifts/tea.png", 196},   {"media/achievements/generous.png", 324},
                 {"media/avatars/0.png", 250},   {"media/campaigns/sale.png", 1200},
                 {"media/campaigns/buy_sale.png", 380}, {"media/campaigns/close.png", 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto loader = std::make_unique<plat::ui::ImageLoader>();
        plat::ui::ImageLoader* picture = stage.addChild(std::move(loader));
        picture->setSource(URLPool::API_URL() + c.path);
        // The server draws a picture on its first request: the clock keeps
        // pace with real time meanwhile.
        for (int i = 0; i < 2000 && !picture->isLoaded(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            runtime.advance(5);
        }
        ASSERT_TRUE(picture->isLoaded());
        EXPECT_GE(picture->texture()->width(), c.drawn);
        // On a shelf, smaller: sampled from the mipmaps.
        picture->setSize(72, 72);
        picture->validate();
        EXPECT_EQ(picture->image()->textureSmoothing(), plat::TextureSmoothing::Trilinear);
        // Larger than it is: filtered.
        picture->setSize(2 * picture->texture()->width(), 2 * picture->texture()->width());
        picture->validate();
        EXPECT_EQ(picture->image()->textureSmoothing(), plat::TextureSmoothing::Bilinear);
        picture->removeFromParent();
    }
    plat::ui::ImageLoader::settings().allowedHosts = hosts;
}

}  // namespace
}  // namespace okey::test
