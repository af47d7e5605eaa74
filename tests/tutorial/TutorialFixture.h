/*
 * Sets up the tutorial table in one process and plays it by touches on a clock that is moved by
 * hand. The constructor points the application's static services at members of the fixture, and
 * the destructor takes the widgets down first and the services after them. A test usually begins
 * with playTo(), which starts the tutorial and passes on to advanceTo(), and that makes the taught
 * move of each step with the touch helpers. The results are then read back from the navigator, the
 * tour, the recorded sounds and the in-memory server. Nothing on the table moves unless frames()
 * or the runtime is advanced.
 */
#pragma once
// The tutorial as the application runs it: a stage with the committed art on
// the manual clock, the top-level navigator with the lobby's stand-in at its
// root and the tutorial installed, a realtime client connected to an
// in-memory server and an HTTP client that records every request, so that a
// test can play the whole hand by touches and then see that nothing went out.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "link/client/ZelkWSocketClient.h"
#include "link/io/FakeIoServer.h"
#include "link/rest/FakeHttpClient.h"
#include "link/rest/URLPool.h"
#include "panels/ClockHelper.h"
#include "panels/OpponentIndicator.h"
#include "platform/assets/AssetManager.h"
#include "platform/assets/EmbeddedAssets.h"
#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/store/LocalStore.h"
#include "platform/ui/Callout.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/StackScreenNavigator.h"
#include "rack/Block.h"
#include "rack/BlockTweenHelper.h"
#include "rack/IGameCoordinator.h"
#include "rack/OkeyBoard.h"
#include "rack/OpenedSection.h"
#include "rack/Slot.h"
#include "shell/LanguageSelector.h"
#include "shell/ScreenPool.h"
#include "shell/StaticPool.h"
#include "shell/controls/DefaultButton.h"
#include "shell/controls/ShellServices.h"
#include "shell/controls/StyleHelper.h"
#include "shell/toast/Toast.h"
#include "shell/tour/TourContentGame.h"
#include "shell/tour/Tutorial.h"
#include "shell/tour/TutorialManager.h"
#include "support/FakeDevice.h"
#include "table/ActionButtons.h"
#include "table/SeatTable.h"
#include "tutorial/HelpPopUp.h"
#include "tutorial/TutorialCoordinator.h"
#include "tutorial/TutorialGameCoordinator.h"
#include "tutorial/TutorialScreen.h"
#include "tutorial/TutorialScript.h"

namespace okey::test {

// Walks the tree depth first, a parent before its children, and counts the starting object too.
// Matches are added to what the list already holds, and a null object adds nothing.
template <typename T>
void collectAll(plat::DisplayObject* o, std::vector<T*>& out) {
    if (auto* t = dynamic_cast<T*>(o)) out.push_back(t);
    if (auto* c = dynamic_cast<plat::DisplayObjectContainer*>(o))
        for (int i = 0; i < c->numChildren(); ++i) collectAll(c->getChildAt(i), out);
}

// The static services and sound hooks hold pointers into the fixture, so two of these must not be
// alive at once.
class TutorialFixture : public ::testing::Test {
protected:
    explicit TutorialFixture(float width = 1280, float height = 720) : W(width), H(height), stage(width, height) {
        // The process id and a running number name the folder, as in 4321-0 and 4321-1, so tests
        // running side by side do not share a store. A folder left by an earlier process with the
        // same id is removed first.
        static std::atomic<int> serial{0};
        dataDir = std::filesystem::path(OKEY_BINARY_DIR) / "tutorial-test-data" /
                  (std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        plat::LocalStore::setDataFolder(dataDir);
        plat::Device::setInstance(&device);

        // Comes before the set-up below because it also clears the sound hooks and the screen
        // pool, which are filled further down.
        resetStatics();
        StaticPool::initMetrics(width, height, "Linux");
        plat::EmbeddedAssets::registerFonts();
        auto& am = StaticPool::am();
        for (const char* f : {"assets/app/atlases/table.xml", "assets/app/atlases/ui.xml",
                              "assets/app/backgrounds/bg_game_screen.png"})
            am.enqueue(std::filesystem::path(OKEY_SOURCE_DIR) / f);
        am.loadQueue();
        // Loading needs the clock to move. The limit of 400 frames, 6.4 seconds of manual time,
        // keeps a load that does not finish from hanging the test.
        for (int i = 0; i < 400 && am.progress() < 1; ++i) runtime.advance(16);
        ShellServices::setAssets(&am);
        ShellServices::setStage(&stage);
        LanguageSelector::selectLanguage("tr");
        URLPool::setServerBase("http://127.0.0.1:3000/");
        plat::ui::PopUpManager::instance().setRoot(&stage);
        StyleHelper::setStyles();

        // Sounds are noted by id instead of played. These closures hold this fixture, so
        // resetStatics() in the destructor must drop them.
        Slot::playSound = [this](const std::string& id, float) { sounds.push_back(id); };
        TutorialScreen::playSound = [this](const std::string& id) { sounds.push_back(id); };
        TutorialScreen::stopSounds = [this] { ++soundStops; };

        frameHook = plat::ScopedConnection(stage.attachTo(runtime));
        // The stage owns the navigator; nav is a plain pointer that the destructor sets to null
        // once the navigator is removed.
        nav = stage.addChild(std::make_unique<plat::ui::StackScreenNavigator>());
        nav->setSize(width, height);
        TutorialCoordinator::install();
        ScreenPool::registerScreens(*nav, ScreenPool::MAIN_STACK_SCREEN);
        frames(32);

        realtime.initialize();
        // EXPECT and not ASSERT, because a constructor cannot return the way ASSERT needs.
        EXPECT_TRUE(realtime.connect("ws://127.0.0.1:3000/socket.io/", "token"));
        server.open();
        runtime.advance(16);
        // Takes what the client wrote while connecting, so that it is not counted among the events
        // of the tutorial.
        server.received();
    }

    ~TutorialFixture() override {
        // Whatever the test left, the table goes with the navigator.
        plat::ui::PopUpManager::instance().removeAllPopUps();
        // The table is removed and its deferred work run while the stage, the assets and the frame
        // hook are still in place, since widgets may use them as they go.
        if (nav) nav->removeFromParent();
        nav = nullptr;
        runtime.runDeferred();
        frameHook.disconnect();
        ClockHelper::getInstance().hide();
        plat::ui::PopUpManager::instance().setRoot(nullptr);
        plat::ui::Callout::calloutFactory() = nullptr;
        resetStatics();
        ShellServices::setStage(nullptr);
        ShellServices::setAssets(nullptr);
        StaticPool::resetShared();
        StaticPool::initMetrics(StaticPool::PRESET_WIDTH, StaticPool::PRESET_HEIGHT, "Linux");
        plat::Device::setInstance(nullptr);
        // The store is closed before its folder is deleted.
        plat::LocalStore::closeAll();
        std::filesystem::remove_all(dataDir);
    }

    // Called at both ends of a fixture, so a test neither inherits state from the one before nor
    // leaves any behind. It is static and touches no member, which lets it run early in the
    // constructor.
    static void resetStatics() {
        ScreenPool::reset();
        HelpPopUp::setTutorialStarter({});
        IGameCoordinator::clearBlockRegistry();
        BlockTweenHelper::getInstance().lastBlockState.clear();
        Slot::DRAGGED_BLOCK.reset();
        Slot::playSound = nullptr;
        TutorialScreen::playSound = nullptr;
        TutorialScreen::stopSounds = nullptr;
        SeatTable::clear();
        OpponentIndicator::hooks = {};
        TutorialGameCoordinator::getInstance().releaseWidgets();
    }

    // --- time and touches -----------------------------------------------------
    void frames(int64_t ms) {
        // Time goes in whole frames of 16 ms and is rounded up: frames(600) makes 38 steps, 608
        // ms. Deferred work runs once more after the last step.
        for (int64_t t = 0; t < ms; t += 16) runtime.advance(16);
        runtime.runDeferred();
    }
    // One finger, with the manual clock's time. The clock stands still between calls, so a tap
    // begins and ends at the same moment.
    void touch(plat::TouchPhase phase, plat::Point p) {
        stage.processTouch(1, phase, p.x, p.y, clock.nowMs());
        runtime.runDeferred();
    }
    void tapAt(plat::Point p) {
        touch(plat::TouchPhase::Began, p);
        touch(plat::TouchPhase::Ended, p);
    }
    void tapOn(const plat::DisplayObject* o) {
        ASSERT_NE(o, nullptr);
        tapAt(centreOf(*o));
    }
    // A finger from one point to another, then lifted.
    void drag(plat::Point from, plat::Point to) {
        touch(plat::TouchPhase::Began, from);
        // The finger passes the half-way point on its way: from (100, 100) to (300, 200) it goes
        // through (200, 150).
        touch(plat::TouchPhase::Moved, {(from.x + to.x) / 2, (from.y + to.y) / 2});
        touch(plat::TouchPhase::Moved, to);
        touch(plat::TouchPhase::Ended, to);
    }
    void dragOnto(const plat::DisplayObject* from, const plat::DisplayObject* to) {
        ASSERT_NE(from, nullptr);
        ASSERT_NE(to, nullptr);
        drag(centreOf(*from), centreOf(*to));
    }
    // An object without bounds gives (-1, -1), a point off the stage, so a touch there hits
    // nothing.
    static plat::Point centreOf(const plat::DisplayObject& o) {
        auto b = o.stageBounds();
        return b ? plat::Point{b->x + b->width / 2, b->y + b->height / 2} : plat::Point{-1, -1};
    }

    // --- what is shown ----------------------------------------------------------
    TutorialCoordinator& script() { return TutorialCoordinator::getInstance(); }
    TutorialGameCoordinator& state() { return TutorialGameCoordinator::getInstance(); }
    // Null while another screen is active. cell(), idIn() and rowIds() use the result unchecked,
    // so call them while the table is shown.
    TutorialScreen* table() { return dynamic_cast<TutorialScreen*>(nav->activeScreen()); }
    Tutorial* tour() { return script().tutorial(); }
    // -1 when no tour is running, which also ends the loop in advanceTo().
    int step() { return tour() ? static_cast<int>(tour()->currentStep()) : -1; }
    Slot* cell(int i) { return table()->okeyBoard->slots.at(static_cast<std::size_t>(i)); }
    // The id of the tile in a rack cell, or -1 when it is empty.
    int idIn(int i) {
        Block* b = cell(i)->topBlock();
        return b ? static_cast<int>(b->rawIndex) : -1;
    }
    // A null slot and an empty one both give -1.
    static int topId(const Slot* s) {
        Block* b = s ? s->topBlock() : nullptr;
        return b ? static_cast<int>(b->rawIndex) : -1;
    }
    // The ids of a row of the melds on the table, by column.
    std::vector<int> rowIds(int row) {
        std::vector<int> ids;
        // Empty columns are skipped, so a position in the result is not a column number: tiles in
        // columns 0 and 2 come back as two neighbours.
        for (int c = 0; c < OpenedSection::SERIAL_COLUMNS; ++c)
            if (Block* b = table()->openedGroup->serialSlot(row, c)->topBlock()) ids.push_back(static_cast<int>(b->rawIndex));
        return ids;
    }
    // The button of the callout of the shown step.
    DefaultButton* stepButton() {
        std::vector<TourContentGame*> contents;
        collectAll(&stage, contents);
        // More than one callout can be in the tree; the first whose button is on the stage is
        // taken, and null means the step has no button to tap.
        for (auto* c : contents)
            if (c->button1() && c->button1()->isOnStage()) return c->button1();
        return nullptr;
    }
    plat::DisplayObject* hand() { return stage.getChildByName(Tutorial::HAND_NAME); }
    static std::string toastText() {
        auto* box = Toast::getInstance().box();
        if (!box) return "";
        std::string words;
        // Looks at direct children alone, and when there are several text fields the last one
        // wins.
        for (int i = 0; i < box->numChildren(); ++i)
            if (auto* t = dynamic_cast<plat::TextField*>(box->getChildAt(i))) words = t->text();
        return words;
    }
    int count(const std::string& sound) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound));
    }
    // The realtime events the client wrote (Engine.IO pings left out).
    std::vector<std::string> realtimeEvents() {
        std::vector<std::string> out;
        // An Engine.IO message starts with 4 and a Socket.IO event inside it with 2, so an event
        // starts with 42. Searching backwards from position 0 tests the start of the text and
        // nothing further in.
        for (auto& m : server.received())
            if (m.rfind("42", 0) == 0) out.push_back(m);
        return out;
    }

    // Runs the tutorial from its start to the shown step `to` by the taught moves.
    void playTo(int to);
    void advanceTo(int to);

    const float W, H;
    std::filesystem::path dataDir;
    FakeDevice device{"tr"};
    // The order matters from here on: the runtime refers to the clock and must come after it, the
    // frame hook after the stage and runtime it joins, and the client after the server whose
    // factory it is given.
    plat::ManualClock clock;
    plat::Runtime runtime{clock};
    plat::Stage stage;
    plat::ScopedConnection frameHook;
    plat::ui::StackScreenNavigator* nav = nullptr;
    FakeHttpClient http;
    okey::testing::FakeIoServer server;
    ZelkWSocketClient realtime{server.factory()};
    std::vector<std::string> sounds;
    int soundStops = 0;
};

inline void TutorialFixture::playTo(int to) {
    ASSERT_TRUE(script().startTutorial());
    // The extra 32 ms are two frames, enough to be past the delay after rounding. The other
    // scripted waits below add the same margin.
    frames(TutorialCoordinator::TOUR_DELAY_MS + 32);
    ASSERT_EQ(step(), 0);
    advanceTo(to);
}

// The taught move of each step, until the step `to` shows.
inline void TutorialFixture::advanceTo(int to) {
    // Also ends when the tour closes, since step() is then -1. If the step is already reached,
    // nothing is touched.
    while (step() >= 0 && step() < to) {
        const int at = step();
        switch (at) {
            case 0:
                tapOn(stepButton());
                frames(TutorialCoordinator::SETUP_DELAY_MS + 32);
                break;
            case 1:
                dragOnto(table()->leftSlot, cell(TutorialScript::DRAW_CELL));
                frames(600);  // the back button slides in
                break;
            case 2:
                tapOn(table()->gameButtonGroup->backActionButton.get());
                break;
            // Both draws go to the same rack cell, so the first tile must have left it before step
            // 7.
            case 3:
            case 7:
                dragOnto(table()->availableSlot, cell(TutorialScript::DRAW_CELL));
                frames(400);  // the rack scores the drawn tile
                break;
            case 4:
            case 8:
                tapOn(table()->gameButtonGroup->serialOpenButton.get());
                frames(800);
                break;
            case 5:
                dragOnto(cell(TutorialScript::DISCARD_CELL), table()->rightSlot);
                frames(TutorialCoordinator::DISCARD_DELAY_MS + 32);
                break;
            case 6:
                tapOn(stepButton());
                // Waits out four opponent delays in one go, because the player has nothing to
                // touch until the turn comes back.
                frames(4 * TutorialCoordinator::OPPONENT_DELAY_MS + 32);
                break;
            // From step 9 on there is no taught move, so a larger target leaves the tour standing
            // there.
            default:
                return;
        }
        // Names the move that failed, and leaves the loop when a step does not advance; without it
        // the same move would be repeated without end.
        ASSERT_EQ(step(), at + 1) << "the taught move of step " << at;
    }
}

}  // namespace okey::test
