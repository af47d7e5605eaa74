#pragma once
// A table screen on a stage, on the manual clock, driven as the realtime
// handler drives it (the server's JSON payloads in, the same calls on the
// screen and the table state), with every send, sound and toast recorded.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameScreenView.h"
#include "app/IRealtimeShell.h"
#include "app/ZelkConnectionListener.h"
#include "game/GameScreen.h"
#include "link/codes/SocketCodes.h"
#include "panels/ClockHelper.h"
#include "panels/OpponentIndicator.h"
#include "panels/TurnClock.h"
#include "platform/assets/AssetManager.h"
#include "platform/assets/EmbeddedAssets.h"
#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/Texture.h"
#include "platform/ui/PopUpManager.h"
#include "rack/Block.h"
#include "rack/BlockTweenHelper.h"
#include "rack/IGameCoordinator.h"
#include "rack/OkeyBoard.h"
#include "rack/OpenedSection.h"
#include "rack/Slot.h"
#include "rules/BlockHelper.h"
#include "shell/LanguageSelector.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"
#include "shell/toast/Toast.h"
#include "support/ToastText.h"
#include "table/ActionButtons.h"
#include "table/GameCoordinator.h"
#include "table/SeatTable.h"
#include "table/TableRecords.h"

namespace okey::test {

using nlohmann::json;
namespace RQ = SocketCodes::REQUEST;
namespace GL = SocketCodes::GAME_LOGIC;

// Records what the table sends; replies are given by the test.
class FakeSender : public ITableSender {
public:
    struct Sent {
        std::int32_t code;
        nlohmann::ordered_json payload;
    };
    // A reply the table is waiting for. It lives as long as the hold given to the sender's caller,
    // since FakeSender keeps only a weak reference.
    struct Wait {
        std::int32_t response;
        Reply onReply;
    };

    void send(std::int32_t code, const nlohmann::ordered_json& payload) override { sent.push_back({code, payload}); }
    // Records the send just as send() does, then returns the shared pointer as the hold. A caller
    // that drops the hold cancels the wait: reply() finds it expired and passes over it.
    ReplyHold sendAwaiting(std::int32_t code, const nlohmann::ordered_json& payload, std::int32_t response,
                           Reply onReply) override {
        sent.push_back({code, payload});
        auto w = std::make_shared<Wait>(Wait{response, std::move(onReply)});
        waits.push_back(w);
        return w;
    }
    // The next event of a code reaches every wait still held for it.
    int reply(std::int32_t code, const json& payload) {
        int fired = 0;
        // Works on a copy with the list already emptied, so a callback may call sendAwaiting()
        // without upsetting the loop, and a wait it adds is kept for a later reply instead of
        // being fired by this one.
        auto now = waits;
        waits.clear();
        for (auto& weak : now) {
            auto w = weak.lock();
            if (!w) continue;
            if (w->response != code) {
                // Waits for other codes go back on the list. With waits for codes 10, 20 and 10,
                // all held, reply(10) returns 2 and leaves the one for 20.
                waits.push_back(w);
                continue;
            }
            ++fired;
            // The locked pointer keeps the Wait alive through the call even if the callback drops
            // its own hold. The wait was not put back, so it fires once at most.
            w->onReply(payload);
        }
        return fired;
    }
    std::vector<Sent> of(std::int32_t code) const {
        std::vector<Sent> out;
        for (const auto& s : sent)
            if (s.code == code) out.push_back(s);
        return out;
    }
    std::vector<nlohmann::ordered_json> moves() const {
        std::vector<nlohmann::ordered_json> out;
        for (const auto& s : sent)
            if (s.code == RQ::MOVE) out.push_back(s.payload);
        return out;
    }

    std::vector<Sent> sent;
    std::vector<std::weak_ptr<Wait>> waits;
};

// The application around the realtime handler: the table is the screen
// under test; toasts and sends are recorded.
class ScreenShell final : public IRealtimeShell {
public:
    // Not owned. Set by join() and cleared by leave(); while it is null, table() reports that
    // there is no table.
    GameScreen* screen = nullptr;
    // What the handler sends through the shell, as the code, a space and the JSON text. The
    // screen's own sends go to FakeSender instead.
    std::vector<std::string> sends;
    std::vector<std::string> shell;

    ITableView* table() override {
        if (!screen) return nullptr;
        // The view is built on first use and kept between calls; it is rebuilt when screen points
        // to another object.
        if (!view_ || viewed_ != screen) view_ = std::make_unique<GameScreenView>(*screen), viewed_ = screen;
        return view_.get();
    }
    // Must match the id of the local player in roomJson() and in the record that join() builds.
    std::string myUserId() const override { return "u-me"; }
    void popToRoot() override { shell.push_back("popToRoot"); }
    void showFreshTable(Entry) override { shell.push_back("freshTable"); }
    void removeAllPopUps() override {}
    bool hasPopUp(const std::string&) const override { return false; }
    void closePopUp(const std::string&) override {}
    void showDialog(const std::string&, const std::string&, const std::string&, const std::string& name,
                    std::function<void()>) override {
        // Only the name is kept. The callback is dropped, so no dialog is ever answered here.
        shell.push_back("dialog " + name);
    }
    // Toasts go to the real Toast singleton, without the duration, and toastText() reads them from
    // there.
    void info(const std::string& t, double) override { Toast::getInstance().info(t); }
    void warning(const std::string& t) override { Toast::getInstance().warning(t); }
    void error(const std::string& t, double) override { Toast::getInstance().error(t); }
    void indicator(const std::string&) override {}
    void hideIndicator() override {}
    void send(std::int32_t code, const nlohmann::ordered_json& payload) override {
        sends.push_back(std::to_string(code) + " " + payload.dump());
    }
    void reconnect() override {}
    void reconnectQuietly() override {}
    bool linkDown() const override { return false; }
    void clearWatchdog() override {}
    // Fixed at zero, like lastSendMs(), so the time since the last send is zero however far the
    // manual clock has moved.
    double nowMs() const override { return 0; }
    double lastSendMs() const override { return 0; }

private:
    std::unique_ptr<GameScreenView> view_;
    GameScreen* viewed_ = nullptr;
};

class TableFixture : public ::testing::Test {
protected:
    static constexpr unsigned ME = 2;  // the local seat: 3 right, 0 top, 1 left

    explicit TableFixture(float w = 1280, float h = 720, bool realArt = false) : stage(w, h, 0x0B3D1E) {
        // Comes first because it nulls the stage, assets and sound hooks that are set below.
        resetStatics();
        StaticPool::initMetrics(w, h, "");
        ShellServices::setAssets(&StaticPool::am());
        plat::EmbeddedAssets::registerFonts();
        auto& am = StaticPool::am();
        if (realArt) {
            for (const char* f : {"assets/app/atlases/table.xml", "assets/app/atlases/ui.xml",
                                  "assets/app/backgrounds/bg_game_screen.png"})
                am.enqueue(std::filesystem::path(OKEY_SOURCE_DIR) / f);
            am.loadQueue();
            // At most 400 steps of 16 ms, or 6.4 s of manual time, so a load that never completes
            // cannot hang the test.
            for (int i = 0; i < 400 && am.progress() < 1; ++i) runtime.advance(16);
        } else {
            // Without real art, blank textures of a set size are registered under the names the
            // table uses, so no files need to be read.
            for (const char* name : {"bg_okey_block", "bg_okey_block_closed"}) am.addTexture(name, plat::Texture::blank(96, 134));
            am.addTexture("bg_block_circle", plat::Texture::blank(24, 24));
            am.addTexture("ic_fake_okey", plat::Texture::blank(40, 40));
            am.addTexture("ic_mark", plat::Texture::blank(24, 24));
            for (const char* name : {"btn_serial_align", "btn_double_align", "btn_serial_open", "btn_double_open",
                                     "btn_back_action", "btn_handle_action", "btn_options", "btn_zoom", "btn_chat", "btn_gift"})
                am.addTexture(name, plat::Texture::blank(250, 100));
        }
        LanguageSelector::selectLanguage("tr");
        plat::ui::PopUpManager::instance().setRoot(&stage);
        ShellServices::setStage(&stage);
        // The screen, the slots and the turn clock all add to the one list, so sounds holds the
        // ids in the order they were played.
        GameScreen::playSound = [this](const std::string& id, float, bool) { sounds.push_back(id); };
        GameScreen::stopSounds = [this] { ++soundStops; };
        Slot::playSound = [this](const std::string& id, float) { sounds.push_back(id); };
        TurnClock::playSound = [this](std::string_view id) { sounds.emplace_back(id); };
        frameHook = plat::ScopedConnection(stage.attachTo(runtime));
    }
    ~TableFixture() override {
        // The screen goes while the stage and hooks are still in place. The statics are cleared
        // last, because the hooks capture this fixture and must not outlive it.
        leave();
        frameHook.disconnect();
        resetStatics();
    }

    static void resetStatics() {
        GameCoordinator::reset(false);
        IGameCoordinator::clearBlockRegistry();
        BlockTweenHelper::getInstance().lastBlockState.clear();
        SeatTable::clear();
        // A test may end in the middle of a drag; the tile held then must not carry over into the
        // next one.
        Slot::DRAGGED_BLOCK.reset();
        Slot::playSound = nullptr;
        GameScreen::playSound = nullptr;
        GameScreen::stopSounds = nullptr;
        TurnClock::playSound = nullptr;
        OpponentIndicator::hooks = {};
        OpenedSection::isZoomTweenActive = false;
        ClockHelper::getInstance().hide();
        ShellServices::setStage(nullptr);
        ShellServices::setAssets(nullptr);
        // Follows setAssets(nullptr), so that ShellServices no longer points into the shared pool
        // when it is reset.
        StaticPool::resetShared();
    }

    static GameCoordinator& gc() { return GameCoordinator::getInstance(); }

    // --- the server's payloads, handled as the realtime handler does ------------

    static json roomJson(bool tournament = false) {
        json room = json::parse(R"({"id":"room-7","capacity":4,"round":1,
            "roomSettings":{"is_assist":false,"is_folding":false,"is_team":false,"min_coin":5000,"turns":3},
            "users":[{"_id":"u-top","name":"Ayşe","photo":"","slot":0},
                     {"_id":"u-left","name":"Mehmet","photo":"","slot":1},
                     {"_id":"u-me","name":"Ben","photo":"","slot":2},
                     {"_id":"u-right","name":"Can","photo":"","slot":3}]})");
        room["isTournament"] = tournament;
        return room;
    }

    // USER_JOINED_ROOM of the local player: the model is set up, the screen pushed.
    void join(bool tournament = false) {
        std::string error;
        auto room = parseRoomRecord(roomJson(tournament), error);
        // A failed ASSERT returns from join() only; the test itself runs on, with screen still
        // null.
        ASSERT_TRUE(room) << error;
        PlayerRecord me{"u-me", "Ben", "", ME};
        GameCoordinator::reset(true);
        // The model is filled before the screen is built on top of it.
        gc().initGame(*room, me, room->isTournament);
        GameScreenHooks hooks;
        // A turn the screen starts by itself takes the same path as one from the server.
        hooks.startTurn = [this](const json& payload) { handler.onStartTurn(payload); };
        hooks.makeResultPopUp = [this](const json& result) {
            // Keeps the result for the test and hands back an empty sprite in place of the real
            // pop-up.
            results.push_back(result);
            return std::make_unique<plat::Sprite>();
        };
        auto s = std::make_unique<GameScreen>(sender, std::move(hooks));
        s->setSize(stage.stageWidth(), stage.stageHeight());
        // The stage takes ownership and screen is a plain pointer to it. Call leave() before
        // joining again, or the earlier screen stays on the stage.
        screen = stage.addChild(std::move(s));
        shell.screen = screen;
        screen->validate();
        runtime.advance(16);
    }

    void leave() {
        // Makes a second call harmless, as when a test leaves by itself and the destructor does so
        // again.
        if (!screen) return;
        // Cleared first, so that a handler event during the teardown finds no table.
        shell.screen = nullptr;
        screen->dispose();
        screen->removeFromParent();
        screen = nullptr;
        // Runs the work queued during the teardown while the fixture is still whole.
        runtime.runDeferred();
    }

    // SENT_INITIAL_HAND; the okey is the red 6 (indicator red 5).
    void deal(const std::vector<TileId>& hand, unsigned threshold = 101) {
        // The values pass through JSON and the same parsers as a server payload, so a bad hand
        // fails here. Needs join() first, since initMyHand() works on the coordinator set up
        // there.
        json payload{{"hand", hand},
                     {"selection", {{"indicator", {{"value", 5}, {"colorIndex", RED_INDEX}}},
                                    {"okey", {{"value", 6}, {"colorIndex", RED_INDEX}}}}},
                     {"openingThreshold", threshold},
                     {"openingDoubleThreshold", 5}};
        std::string error;
        auto ids = parseTileIds(payload["hand"], error);
        auto sel = parseOkeySelection(payload["selection"], error);
        ASSERT_TRUE(ids && sel) << error;
        std::vector<TileId> h(ids->begin(), ids->end());
        ASSERT_TRUE(gc().initMyHand(h, *sel, payload["openingThreshold"], payload["openingDoubleThreshold"]));
    }

    // The same indicator and okey as in deal(), for payloads a test builds itself; change both
    // together.
    static json selectionJson() {
        return {{"indicator", {{"value", 5}, {"colorIndex", RED_INDEX}}}, {"okey", {{"value", 6}, {"colorIndex", RED_INDEX}}}};
    }

    // START_TURN, through the realtime handler.
    void startTurn(unsigned seat, std::optional<double> turnTime = std::nullopt) {
        json p{{"turnSlot", seat}};
        // With no time given the key is left out altogether, not sent as null.
        if (turnTime) p["turnTime"] = *turnTime;
        handler.onStartTurn(p);
    }

    // MOVE_COMPLETED, through the realtime handler.
    void moveCompleted(const json& r) { handler.onMoveCompleted(r); }

    // UPDATED_GAME_INFO "availableBlockNum", through the realtime handler.
    void pileCount(std::uint32_t count) { handler.onUpdatedGameInfo({{"type", "availableBlockNum"}, {"value", count}}); }

    // --- the player's hands on the screen -------------------------------------------

    static plat::Point centreOf(const plat::DisplayObject& o) {
        auto b = o.stageBounds();
        // Bounds at x 100 with width 96 give 148. An object without bounds gives (-1, -1), a point
        // outside the stage.
        return b ? plat::Point{b->x + b->width / 2, b->y + b->height / 2} : plat::Point{-1, -1};
    }
    // All touches use pointer 1 and the manual clock, so a press and release with no advance
    // between them carry the same time.
    void press(plat::Point at) { stage.processTouch(1, plat::TouchPhase::Began, at.x, at.y, clock.nowMs()); }
    void moveTo(plat::Point at) { stage.processTouch(1, plat::TouchPhase::Moved, at.x, at.y, clock.nowMs()); }
    void release(plat::Point at) { stage.processTouch(1, plat::TouchPhase::Ended, at.x, at.y, clock.nowMs()); }
    void drag(const plat::DisplayObject& from, const plat::DisplayObject& to) {
        // Both centres are taken before the press, which may itself move the tile. No time passes
        // during the drag, so follow it with settle().
        const auto a = centreOf(from), b = centreOf(to);
        press(a);
        moveTo(b);
        release(b);
    }
    void tap(const plat::DisplayObject& o) {
        press(centreOf(o));
        release(centreOf(o));
    }
    // Lets tiles land and the rack score itself.
    void settle(int ms = 1000) { runtime.advance(ms); }

    // The rack's cells as the ids they show (-1 for empty).
    std::vector<long> rackIds() const {
        // One entry for each cell in slot order, so an index here is also an index into slots.
        // Signed, to leave room for -1.
        std::vector<long> out;
        for (Slot* s : screen->okeyBoard->slots) out.push_back(s->topBlock() ? long(s->topBlock()->rawIndex) : -1L);
        return out;
    }
    static std::vector<TileId> pileIds(const Slot* s) {
        std::vector<TileId> out;
        for (Block* b : s->blocks()) out.push_back(b->rawIndex);
        return out;
    }
    Slot* rackCellOf(TileId id) const {
        // Matches the exact id, so the two copies of a tile are told apart: red 6 is tid(2, 6) = 2
        // * 26 + 5 = 57, and its second copy is 70. Null if the tile is not on the rack.
        for (Slot* s : screen->okeyBoard->slots)
            if (s->topBlock() && s->topBlock()->rawIndex == id) return s;
        return nullptr;
    }
    Slot* emptyRackCell() const {
        // Searches from the end, so it gives the last empty cell, or null on a full rack.
        for (auto it = screen->okeyBoard->slots.rbegin(); it != screen->okeyBoard->slots.rend(); ++it)
            if (!(*it)->hasBlock()) return *it;
        return nullptr;
    }

    static std::string toastText() { return shownToastText(); }
    int count(const std::string& soundId) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), soundId)); }

    // The order of these members matters: runtime refers to clock and handler to shell, so each is
    // built after what it uses and destroyed before it.
    plat::ManualClock clock;
    plat::Runtime runtime{clock};
    plat::Stage stage;
    plat::ScopedConnection frameHook;
    FakeSender sender;
    ScreenShell shell;
    ZelkConnectionListener handler{shell};
    std::vector<json> results;  // the result pop-ups opened
    // Owned by the stage; null before join() and after leave().
    GameScreen* screen = nullptr;
    std::vector<std::string> sounds;
    int soundStops = 0;
};

// Tile ids: colour c (0 black, 1 blue, 2 red, 3 yellow), value v (1..13),
// copy k (0 or 1).
constexpr TileId tid(unsigned c, unsigned v, unsigned k = 0) { return c * 26 + k * 13 + (v - 1); }

}  // namespace okey::test
