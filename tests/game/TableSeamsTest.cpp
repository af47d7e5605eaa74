// The table screen where events meet: flights and full states on the same
// place, starts and resumes of a hand and of a turn, a reconnection in the
// middle of the player's turn, results sent twice, and events that do not
// fit the table's state. Everything goes through the real realtime handler.
#include <gmock/gmock.h>

#include "TableFixture.h"
#include "panels/GameClock.h"
#include "shell/popups/TextPopUp.h"

namespace okey::test {
namespace {

using ::testing::ElementsAre;

// 128 points in three runs (black and red 10-13, blue 11-13) and ten loose tiles.
const std::vector<TileId> OPENING_HAND{tid(0, 10), tid(0, 11), tid(0, 12), tid(0, 13), tid(2, 10), tid(2, 11),
                                       tid(2, 12), tid(2, 13), tid(1, 11), tid(1, 12), tid(1, 13), tid(3, 1),
                                       tid(3, 3),  tid(3, 5),  tid(3, 7),  tid(3, 9),  tid(0, 2),  tid(0, 4),
                                       tid(1, 2),  tid(1, 5),  tid(2, 1)};

// Twenty-one tiles that make no meld at all: the start's arranging finds nothing.
const std::vector<TileId> NO_MELD_HAND{tid(0, 1), tid(0, 3),  tid(0, 5),  tid(0, 7), tid(0, 9),  tid(0, 11), tid(0, 13),
                                       tid(1, 2), tid(1, 4),  tid(1, 6),  tid(1, 8), tid(1, 10), tid(1, 12), tid(2, 1),
                                       tid(2, 4), tid(2, 7),  tid(2, 10), tid(2, 13), tid(3, 2), tid(3, 6),  tid(3, 9)};

class TableSeamsTest : public TableFixture {
protected:
    void startWith(const std::vector<TileId>& hand) {
        join();
        deal(hand);
        handler.onGameStarted(json::object());
        settle(1500);
    }
    static json stateWith(const std::vector<TileId>& hand) {
        return {{"hand", hand}, {"selection", selectionJson()}, {"openingThreshold", 101}, {"openingDoubleThreshold", 5}};
    }
    static json tile(TileId id) {
        return {{"value", id % 13 + 1}, {"colorIndex", id / 26 % 4}, {"rawIndex", id}, {"isOkey", false}, {"isFakeOkey", false}};
    }
    // Tiles of this id anywhere on the stage.
    int copiesOnStage(TileId id) const {
        int n = 0;
        std::function<void(const plat::DisplayObjectContainer&)> walk = [&](const plat::DisplayObjectContainer& c) {
            for (const auto& child : c.children()) {
                if (auto* b = dynamic_cast<const Block*>(child.get()); b && b->rawIndex == id) ++n;
                if (auto* cc = dynamic_cast<const plat::DisplayObjectContainer*>(child.get())) walk(*cc);
            }
        };
        walk(stage);
        return n;
    }
    // Off the table, for the next case.
    void fresh() {
        leave();
        plat::ui::PopUpManager::instance().removeAllPopUps();
        GameCoordinator::reset(false);
        IGameCoordinator::clearBlockRegistry();
        BlockTweenHelper::getInstance().lastBlockState.clear();
        SeatTable::clear();
        Slot::DRAGGED_BLOCK.reset();
        ClockHelper::getInstance().hide();
        sender = FakeSender{};
        sounds.clear();
        results.clear();
        shell.shell.clear();
        settle(100);
    }
    int rackTileCount() const {
        int n = 0;
        for (long id : rackIds()) n += id >= 0;
        return n;
    }
    static json result(const char* name = "Ben") {
        return {{"userScores", {{{"user", {{"id", "u-me"}, {"name", name}}}, {"score", 12}},
                                {{"user", {{"id", "u-top"}, {"name", "Ayşe"}}}, {"score", 40}}}},
                {"nextRound", true}, {"roundStartTime", 10}};
    }
};

// Another seat's discard flies for 0.75 s; the full state sent right after
// the move rebuilds its place meanwhile. The pile ends with one copy, and a
// take before the landing leaves none behind.
TEST_F(TableSeamsTest, ADiscardInFlightIsStackedOnceAndATakeLeavesNoGhost) {
    startWith(OPENING_HAND);
    handler.onStateUpdated({{"discardedSlots", {json::array(), json::array(), json::array(), {tid(0, 3)}}}});
    settle(100);
    // The right seat (3) discards blue 9; the state follows at once.
    handler.onMoveCompleted({{"moveType", 1}, {"turnSlot", 3}, {"givenBlock", tile(tid(1, 9))}});
    settle(50);
    handler.onStateUpdated({{"discardedSlots", {json::array(), json::array(), json::array(), {tid(0, 3), tid(1, 9)}}}});
    EXPECT_EQ(copiesOnStage(tid(1, 9)), 1) << "in flight, and not laid down again";
    settle(1000);
    EXPECT_THAT(pileIds(screen->rightTopSlot), ElementsAre(tid(0, 3), tid(1, 9)));
    EXPECT_EQ(copiesOnStage(tid(1, 9)), 1);

    // Again, and the top seat (0) takes it while it still flies.
    handler.onMoveCompleted({{"moveType", 1}, {"turnSlot", 3}, {"givenBlock", tile(tid(2, 8))}});
    settle(50);
    handler.onStateUpdated({{"discardedSlots", {json::array(), json::array(), json::array(), {tid(0, 3), tid(1, 9), tid(2, 8)}}}});
    handler.onStartTurn({{"turnSlot", 0}});
    handler.onMoveCompleted({{"moveType", 2}, {"turnSlot", 0}, {"random", false}, {"takenBlock", tile(tid(2, 8))}});
    handler.onStateUpdated({{"discardedSlots", {json::array(), json::array(), json::array(), {tid(0, 3), tid(1, 9)}}}});
    settle(1500);
    EXPECT_THAT(pileIds(screen->rightTopSlot), ElementsAre(tid(0, 3), tid(1, 9)));
    EXPECT_EQ(copiesOnStage(tid(2, 8)), 0) << "no ghost of the taken tile";
}

// A full state with the hand reaches a table whose game has not started;
// the start or the resume then comes without a new deal: the hand stays on
// the rack.
TEST_F(TableSeamsTest, AStartAfterAFullStateKeepsTheHandOnTheRack) {
    for (const char* event : {"GAME_STARTED", "GAME_RESUMED"}) {
        SCOPED_TRACE(event);
        join();
        handler.onStateUpdated(stateWith(NO_MELD_HAND));
        settle(1500);
        ASSERT_EQ(rackTileCount(), 21);
        if (std::string(event) == "GAME_STARTED") handler.onGameStarted(json::object());
        else handler.onGameResumed({{"turnSlot", 0}, {"turnTime", 3}});
        settle(1500);
        EXPECT_EQ(gc().myHandIndexes.size(), 21u);
        EXPECT_EQ(rackTileCount(), 21);
        fresh();
    }
}

// The connection drops right after a take from the left in the player's
// turn; the recovery brings a resume and a full state with the hand. The
// turn is started once, and both ways out work.
TEST_F(TableSeamsTest, ARecoveryAfterALeftTakeStartsTheTurnOnceAndLeavesBothWaysOut) {
    struct Case {
        const char* name;
        bool stateStartsTheTurnToo;  // a server that sends both
        bool giveBack;               // else: lay it down and discard
    } cases[] = {
        {"give back", false, true},
        {"lay down and discard", false, false},
        {"give back, both start it", true, true},
        {"lay down and discard, both start it", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startWith(OPENING_HAND);
        // The left seat (1) discarded blue 10, which the blue 11-13 run takes.
        handler.onStateUpdated({{"discardedSlots", {json::array(), {tid(1, 10)}, json::array(), json::array()}}});
        handler.onStartTurn({{"turnSlot", ME}, {"turnTime", 0}});
        settle(800);
        drag(*screen->leftSlot, *emptyRackCell());
        ASSERT_EQ(sender.moves().size(), 1u);
        EXPECT_EQ(sender.moves()[0]["moveType"], 2);
        auto hand = OPENING_HAND;
        hand.push_back(tid(1, 10));
        json state = stateWith(hand);
        state.update({{"discardedSlots", {json::array(), json::array(), json::array(), json::array()}},
                      {"turnSlot", ME}, {"turnTime", 4}, {"redoCount", 0}, {"firstTurn", false},
                      {"leftDrawn", true}, {"blockDrawn", true}, {"alreadyOpened", false}});
        handler.onStateUpdated(state);  // the take's own state
        settle(300);
        const auto checks = sender.of(GL::CHECK_DOUBLED_PLAYER).size();
        const int turnSounds = count("NEXT_TURN");

        // Lost, then back.
        handler.onGameStopped(json::object());
        ASSERT_TRUE(screen->waitingBox());
        settle(2000);
        handler.onGameResumed({{"turnSlot", ME}, {"turnTime", 6}});
        json recovered = state;
        recovered["unified"] = c.stateStartsTheTurnToo;
        recovered["turnTime"] = 6;
        handler.onStateUpdated(recovered);
        settle(800);
        EXPECT_FALSE(screen->waitingBox());
        EXPECT_EQ(sender.of(GL::CHECK_DOUBLED_PLAYER).size(), checks) << "one turn, one start";
        EXPECT_EQ(count("NEXT_TURN"), turnSounds);
        ASSERT_TRUE(screen->clock()) << "the clock is back";
        EXPECT_THAT(screen->clock()->text(), ::testing::AnyOf("29", "28")) << "at the server's time";
        EXPECT_TRUE(gc().leftDrawn);
        EXPECT_EQ(gc().leftDrawnIndex, int(tid(1, 10)));
        ASSERT_TRUE(rackCellOf(tid(1, 10)));

        if (c.giveBack) {
            drag(*rackCellOf(tid(1, 10)), *screen->leftSlot);
            ASSERT_EQ(sender.moves().size(), 2u);
            EXPECT_EQ(sender.moves()[1], json::parse(R"({"moveType":5})"));
            EXPECT_THAT(pileIds(screen->leftSlot), ElementsAre(tid(1, 10)));
        } else {
            // A discard first is refused: the taken tile is not laid down.
            drag(*rackCellOf(tid(3, 1)), *screen->rightSlot);
            EXPECT_EQ(toastText(), "Soldan aldığınız taşı açmanız gerekiyor");
            ASSERT_EQ(sender.moves().size(), 1u);
            screen->gameButtonGroup->alignSerial.dispatch();
            settle(800);
            screen->gameButtonGroup->openSerial.dispatch();
            ASSERT_EQ(sender.moves().size(), 2u);
            const json open = sender.moves()[1];
            ASSERT_EQ(open["moveType"], 3);
            ASSERT_THAT(open["openedHand"].dump(), ::testing::HasSubstr(std::to_string(tid(1, 10))));
            handler.onMoveCompleted({{"moveType", 3}, {"turnSlot", ME}, {"openType", "set"},
                                     {"openedHands", open["openedHand"]}, {"playerName", "Ben"},
                                     {"handScore", 128}, {"totalOpenedHandScore", 128}});
            settle(800);
            EXPECT_TRUE(gc().leftDrawnOpened);
            drag(*rackCellOf(tid(3, 1)), *screen->rightSlot);
            ASSERT_EQ(sender.moves().size(), 3u);
            EXPECT_EQ(sender.moves()[2]["moveType"], 1);
        }
        fresh();
    }
}

// A result sent again after a reconnection opens nothing more.
TEST_F(TableSeamsTest, OneResultPopUpPerHand) {
    startWith(OPENING_HAND);
    handler.onRoundCompleted({{"result", result()}});
    handler.onRoundCompleted({{"result", result()}});
    handler.onGameCompleted({{"result", result()}});
    EXPECT_EQ(results.size(), 1u);
    screen->finishRound(result());  // the screen holds it too
    EXPECT_EQ(results.size(), 1u);
}

// Events that do not fit the table's state, or whose payload is refused,
// are logged and change nothing.
TEST_F(TableSeamsTest, EventsOutOfStateChangeNothing) {
    enum class State { Waiting, Playing, Finished };
    struct Case {
        State state;
        const char* event;
        json payload;
        bool changes;  // the event is taken
    };
    const json roomInfo = roomJson();
    const Case cases[] = {
        {State::Playing, "GAME_PREPARED", json::object(), false},
        {State::Playing, "GAME_STARTED", json::object(), false},
        {State::Playing, "NEXT_ROUND_PREPARED", {{"roomInfo", roomInfo}}, false},
        {State::Playing, "ROUND_COMPLETED", {{"result", {{"userScores", {{{"x", 1}}}}}}}, false},
        {State::Playing, "ROUND_COMPLETED", {{"result", {{"userScores", json::array()}}}}, false},
        {State::Playing, "GAME_COMPLETED", {{"result", json::object()}}, false},
        {State::Playing, "GAME_COMPLETED", {{"result", "x"}}, false},
        {State::Playing, "ROUND_COMPLETED", {{"result", result()}}, true},
        {State::Waiting, "GAME_PREPARED", json::object(), true},
        {State::Waiting, "ROUND_COMPLETED", {{"result", result()}}, false},
        {State::Finished, "ROUND_COMPLETED", {{"result", result()}}, false},
        {State::Finished, "GAME_PREPARED", json::object(), false},
        {State::Finished, "NEXT_ROUND_PREPARED", {{"roomInfo", roomInfo}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " " + c.payload.dump());
        if (c.state == State::Waiting) {
            join();
        } else {
            startWith(OPENING_HAND);
            handler.onStartTurn({{"turnSlot", 3}});
            if (c.state == State::Finished) handler.onRoundCompleted({{"result", result()}});
        }
        settle(200);
        const auto rack = rackIds();
        const auto hand = gc().myHandIndexes;
        const std::string waiting = screen->waitingBox() ? screen->waitingBox()->text() : "";
        const auto popUps = results.size();
        const auto navigation = shell.shell.size();
        const int badges = screen->opponentsGroup->numChildren();

        const std::string e = c.event;
        if (e == "GAME_PREPARED") handler.onGamePrepared(c.payload);
        else if (e == "GAME_STARTED") handler.onGameStarted(c.payload);
        else if (e == "NEXT_ROUND_PREPARED") handler.onRoundPrepared(c.payload);
        else if (e == "ROUND_COMPLETED") handler.onRoundCompleted(c.payload);
        else if (e == "GAME_COMPLETED") handler.onGameCompleted(c.payload);
        settle(200);

        const bool changed = rackIds() != rack || gc().myHandIndexes != hand ||
                             (screen->waitingBox() ? screen->waitingBox()->text() : "") != waiting || results.size() != popUps ||
                             shell.shell.size() != navigation || screen->opponentsGroup->numChildren() != badges;
        EXPECT_EQ(changed, c.changes);
        fresh();
    }
}

}  // namespace
}  // namespace okey::test
