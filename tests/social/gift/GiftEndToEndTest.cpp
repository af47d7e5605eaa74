// A gift at a real table, end to end with the local game server: a guest
// plays quick against three bots on the real table screen, taps the gift
// button, picks a gift, taps a badge through the tour's dimmed overlay, and
// the server's echo ends the choice and flies the gift to that badge. The
// realtime handler's share is played here by a small listener that passes
// the events this needs to the table and to the social entry points.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "game/GameScreen.h"
#include "link/client/NotificationListener.h"
#include "link/client/ZelkWSocketClient.h"
#include "link/codes/SocketCodes.h"
#include "panels/ClockHelper.h"
#include "panels/OpponentIndicator.h"
#include "platform/gl/Snapshot.h"
#include "rack/BlockTweenHelper.h"
#include "rack/IGameCoordinator.h"
#include "rack/Slot.h"
#include "rules/TileRecord.h"
#include "shell/tour/Tutorial.h"
#include "social/SocialFixture.h"
#include "support/ToastText.h"
#include "social/SocialHooks.h"
#include "social/banners/SlideNotificationHelper.h"
#include "social/gift/GiftChoice.h"
#include "social/gift/GiftListPopUp.h"
#include "social/profile/ProfilePopUp.h"
#include "table/GameCoordinator.h"
#include "table/SeatTable.h"
#include "table/TableRecords.h"

namespace okey::test {
namespace {

using nlohmann::json;
namespace RQ = SocketCodes::REQUEST;
namespace GL = SocketCodes::GAME_LOGIC;

// Every event reaches onReceivedMessage first; the named operations are the
// realtime handler's, not needed here.
class TableEvents : public NotificationListener {
public:
    std::function<void(int32_t, const json&)> onEvent;
    void onReceivedMessage(int32_t code, const Payload& p) override {
        if (onEvent) onEvent(code, p);
    }
    void onUserLeftRoom(const Payload&) override {}
    void onUserJoinedRoom(const Payload&) override {}
    void onMoveCompleted(const Payload&) override {}
    void onTurnTimeout(const Payload&) override {}
    void onGameStarted(const Payload&) override {}
    void onGamePrepared(const Payload&) override {}
    void onRoundPrepared(const Payload&) override {}
    void onGameStopped(const Payload&) override {}
    void onGameResumed(const Payload&) override {}
    void onGameCompleted(const Payload&) override {}
    void onPenalty(const Payload&) override {}
    void onAchievementGained(const Payload&) override {}
    void onUserJoinedTournament(const Payload&) override {}
    void onUserLeftTournament(const Payload&) override {}
    void onStateUpdated(const Payload&) override {}
    void onResponded(const Payload&) override {}
};

class GiftEndToEndTest : public SocialFixture {
protected:
    void SetUp() override {
        if (!signIn()) GTEST_SKIP() << "no local game server";
        // The table's own art, where the tiles look for it.
        auto& am = StaticPool::am();
        if (!am.getTexture("bg_okey_block")) {
            am.enqueue(std::filesystem::path(OKEY_SOURCE_DIR) / "assets/app/atlases/table.xml");
            am.loadQueue();
            for (int i = 0; i < 400 && am.progress() < 1; ++i) runtime.advance(16);
        }
        installSocialHooks();
        realtime = std::make_unique<ZelkWSocketClient>();
        realtime->initialize();
        events.onEvent = [this](int32_t code, const json& p) { onEvent(code, p); };
        realtime->setNotificationListener(&events);
        connected = plat::ScopedConnection(realtime->websocket().connected.add([this] { isConnected = true; }));
        ASSERT_TRUE(realtime->connectWithCurrentToken());
        ASSERT_TRUE(wait([&] { return isConnected; }));
    }
    void TearDown() override {
        if (realtime) realtime->send(RQ::LEAVE_ROOM);
        if (screen) {
            screen->dispose();
            screen->removeFromParent();
            screen = nullptr;
        }
        runtime.runDeferred();
        uninstallSocialHooks();
        GiftChoice::reset();
        if (realtime) realtime->setNotificationListener(nullptr);
        connected.disconnect();
        realtime.reset();
        GameCoordinator::reset(false);
        IGameCoordinator::clearBlockRegistry();
        BlockTweenHelper::getInstance().lastBlockState.clear();
        SeatTable::clear();
        Slot::DRAGGED_BLOCK.reset();
        ClockHelper::getInstance().hide();
    }

    // The handler's share: the own seating builds the table, then the
    // count-down, the deal and the start; gifts and achievements go to the
    // social entry points.
    void onEvent(int32_t code, const json& p) {
        std::string error;
        if (code == GL::USER_JOINED_ROOM) {
            if (!p.contains("newPlayer") || p["newPlayer"].value("_id", "") != user["_id"]) return;
            auto room = parseRoomRecord(p["roomInfo"], error);
            ASSERT_TRUE(room) << error;
            auto me = parsePlayerRecord(p["newPlayer"], error);
            ASSERT_TRUE(me) << error;
            GameCoordinator::reset(true);
            GameCoordinator::getInstance().initGame(*room, *me, room->isTournament);
            auto s = std::make_unique<GameScreen>(sender);
            s->setSize(stageWidth, stageHeight);
            screen = stage.addChild(std::move(s));
        } else if (code == GL::GAME_PREPARED && screen) {
            screen->prepareGame();
        } else if (code == GL::SENT_INITIAL_HAND) {
            auto ids = parseTileIds(p.value("hand", json()), error);
            auto selection = parseOkeySelection(p.value("selection", json()), error);
            ASSERT_TRUE(ids && selection) << error;
            std::vector<TileId> hand(ids->begin(), ids->end());
            ASSERT_TRUE(GameCoordinator::getInstance().initMyHand(hand, *selection, p.value("openingThreshold", 101u),
                                                                  p.value("openingDoubleThreshold", 5u)));
        } else if (code == GL::GAME_STARTED && screen) {
            screen->startGame();
        } else if (code == RQ::SEND_GIFT) {
            echoes.push_back(p);
            onGiftEcho(p, screen);
        } else if (code == SocketCodes::RESULT::ACHIEVEMENT_GAINED) {
            onAchievementGained(p);
        }
    }

    // Real time for the sockets, the manual clock kept level with it (so
    // that the link's own time-outs mean what they say).
    bool wait(const std::function<bool()>& done, int timeoutMs = 10000) {
        using namespace std::chrono;
        const auto deadline = steady_clock::now() + milliseconds(timeoutMs);
        auto last = steady_clock::now();
        while (!done()) {
            const auto now = steady_clock::now();
            if (now >= deadline) return false;
            const int64_t ms = duration_cast<milliseconds>(now - last).count();
            if (ms > 0) {
                runtime.advance(ms);
                last = now;
            } else {
                runtime.runFrame();
            }
            std::this_thread::yield();
        }
        return true;
    }

    SocketTableSender sender;
    TableEvents events;
    std::unique_ptr<ZelkWSocketClient> realtime;
    plat::ScopedConnection connected;
    bool isConnected = false;
    GameScreen* screen = nullptr;
    std::vector<json> echoes;
    SlideNotificationHelper banners;
};

TEST_F(GiftEndToEndTest, ChooseAGiftTapABadgeAndTheEchoFliesItToTheReceiver) {
    ASSERT_EQ(realtime->send(RQ::JOIN_QUICK_ROOM, json{{"roomSettings", {{"min_coin", 750}, {"turns", 1}}}, {"slotId", nullptr}}),
              transport::SendResult::Sent);
    ASSERT_TRUE(wait([&] { return screen && GameCoordinator::getInstance().gameStarted; }));
    ASSERT_EQ(screen->mySeat(), 0u);
    OpponentIndicator* top = screen->opponentsGroup->topOpponent;  // seat 2, a bot
    OpponentIndicator* left = screen->opponentsGroup->leftOpponent;  // seat 3
    ASSERT_TRUE(top->playerId());
    const std::string botName = top->playerName().text();

    // The information panel's gift button opens the catalogue from the server.
    ASSERT_TRUE(screen->gamePanelGroup->giftButton->isEnabled());
    tapCentre(screen->gamePanelGroup->giftButton);
    auto* catalogue = lastPopUp<GiftListPopUp>();
    ASSERT_NE(catalogue, nullptr);
    ASSERT_TRUE(wait([&] { return catalogue->giftCount() == 6; }));
    runtime.advance(600);  // slid in
    ASSERT_TRUE(tapCentre(catalogue->giftList()->rendererFor(0)));

    // The choice: gift state at once, the tour 100 ms later, the catalogue gone.
    ASSERT_TRUE(GiftListPopUp::ACTIVE_GIFT());
    EXPECT_EQ(GiftListPopUp::ACTIVE_GIFT()->label, "Çay");
    EXPECT_TRUE(screen->isGiftState);
    EXPECT_TRUE(top->giftState);
    EXPECT_FALSE(screen->gamePanelGroup->giftButton->isEnabled());
    runtime.advance(200);
    EXPECT_FALSE(plat::ui::PopUpManager::instance().isPopUp(catalogue));
    ASSERT_NE(Tutorial::activeTutorial(), nullptr);
    EXPECT_EQ(Tutorial::activeTutorial()->uniqueId(), "gift");
    runtime.advance(600);  // the tour's callout in place
    if (plat::gl::renderToPixels(stage))
        EXPECT_TRUE(plat::gl::renderToPng(stage, std::string(OKEY_BINARY_DIR) + "/social-gift-tour-16x9.png"));

    // Another player's gift at the table: its notice and flight, the choice goes on.
    onGiftEcho(json{{"from", {{"slot", 1}, {"name", "Ali"}}},
                    {"to", {{"slot", 3}, {"name", left->playerName().text()}}},
                    {"gift", {{"id", "rose"}, {"label", "Gül"}, {"thumbnail", "media/gifts/rose.png"}}}});
    EXPECT_EQ(shownToastText(), "Ali, " + left->playerName().text() + " adlı oyuncuya Gül hediye etti.");
    EXPECT_EQ(left->giftsInFlight(), 1);
    EXPECT_TRUE(GiftChoice::running());
    ASSERT_NE(Tutorial::activeTutorial(), nullptr);

    // A tap on the badge through the tour's overlay sends the gift; a second
    // tap before the echo sends nothing more and opens nothing.
    ASSERT_TRUE(tapCentre(top));
    EXPECT_TRUE(GiftChoice::sent());
    tapCentre(top);
    ASSERT_TRUE(wait([&] { return !echoes.empty(); }));
    EXPECT_EQ(echoes[0]["from"]["slot"], 0);
    EXPECT_EQ(echoes[0]["to"]["slot"], 2);
    EXPECT_EQ(echoes[0]["gift"]["id"], "tea");

    // The echo ends the choice and flies the gift to the receiver's badge.
    runtime.runDeferred();
    EXPECT_FALSE(GiftChoice::running());
    EXPECT_FALSE(GiftListPopUp::ACTIVE_GIFT());
    EXPECT_EQ(Tutorial::activeTutorial(), nullptr);
    EXPECT_FALSE(screen->isGiftState);
    EXPECT_TRUE(screen->gamePanelGroup->giftButton->isEnabled());
    EXPECT_EQ(shownToastText(), user["name"].get<std::string>() + ", " + botName + " adlı oyuncuya Çay hediye etti.");
    EXPECT_EQ(top->giftsInFlight(), 1);
    runtime.advance(2000);
    EXPECT_EQ(top->giftsInFlight(), 0);
    ASSERT_EQ(top->gifts().size(), 1u);
    EXPECT_EQ(top->gifts()[0]->source(), origin() + "/media/gifts/tea.png");
    EXPECT_EQ(left->gifts().size(), 1u);

    // The first gift is an achievement: its banner slides in.
    ASSERT_TRUE(wait([&] { return banners.shownBanner() != nullptr; }));
    // One tap, one gift: nothing more comes back.
    pumpFor(runtime, 300);
    EXPECT_EQ(echoes.size(), 1u);
    EXPECT_EQ(countPopUps<ProfilePopUp>(), 0);
}

}  // namespace
}  // namespace okey::test
