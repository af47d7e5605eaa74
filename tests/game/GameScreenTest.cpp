// The table screen driven as the realtime handler drives it, with the
// player's drags and taps on the stage, recording what it sends.
#include <gmock/gmock.h>

#include "TableFixture.h"
#include "panels/BoardPoint.h"
#include "panels/GameClock.h"
#include "shell/controls/DefaultButton.h"
#include "shell/controls/DefaultLabel.h"
#include "shell/popups/TextPopUp.h"

namespace okey::test {
namespace {

using ::testing::ElementsAre;

// 128 points in three runs (black and red 10-13, blue 11-13) and ten loose tiles.
const std::vector<TileId> OPENING_HAND{tid(0, 10), tid(0, 11), tid(0, 12), tid(0, 13), tid(2, 10), tid(2, 11),
                                       tid(2, 12), tid(2, 13), tid(1, 11), tid(1, 12), tid(1, 13), tid(3, 1),
                                       tid(3, 3),  tid(3, 5),  tid(3, 7),  tid(3, 9),  tid(0, 2),  tid(0, 4),
                                       tid(1, 2),  tid(1, 5),  tid(2, 1)};
// 82 points: the black run and the blue run only.
const std::vector<TileId> SHORT_HAND{tid(0, 10), tid(0, 11), tid(0, 12), tid(0, 13), tid(1, 11), tid(1, 12),
                                     tid(1, 13), tid(3, 1),  tid(3, 3),  tid(3, 5),  tid(3, 7),  tid(3, 9),
                                     tid(0, 2),  tid(0, 4),  tid(0, 6),  tid(1, 2),  tid(1, 5),  tid(2, 1),
                                     tid(2, 3),  tid(2, 7),  tid(2, 9)};

class GameScreenTest : public TableFixture {
protected:
    // Seated, dealt and started.
    void startWith(const std::vector<TileId>& hand, bool tournament = false) {
        join(tournament);
        deal(hand);
        screen->startGame();
        settle(1500);
    }
    json stateWith(const std::vector<TileId>& hand) const {
        return {{"hand", hand}, {"selection", selectionJson()}, {"openingThreshold", 101}, {"openingDoubleThreshold", 5}};
    }
};

// A blue 2-6 run (20 points) among loose tiles that make no meld.
const std::vector<TileId> RUN_HAND{tid(1, 2),  tid(1, 3),  tid(1, 4),  tid(1, 5),  tid(1, 6),  tid(0, 1),  tid(0, 4),
                                   tid(0, 8),  tid(0, 12), tid(2, 1),  tid(2, 3),  tid(2, 9),  tid(2, 13), tid(3, 2),
                                   tid(3, 5),  tid(3, 7),  tid(3, 10), tid(3, 12), tid(1, 9),  tid(1, 11), tid(1, 13)};

// The points above the rack follow the tiles standing side by side on it.
TEST_F(GameScreenTest, RackPointsFollowTheRunsOnTheRack) {
    join();
    EXPECT_EQ(screen->pointIndicator->text(), "0");
    deal(RUN_HAND);
    screen->startGame();
    settle(1500);
    // Arranged: the run in cells 0-4, two empty cells, then the loose tiles.
    ASSERT_EQ(rackCellOf(tid(1, 6)), screen->okeyBoard->slots[4]);
    ASSERT_FALSE(screen->okeyBoard->slots[5]->hasBlock());
    ASSERT_FALSE(screen->okeyBoard->slots[6]->hasBlock());
    EXPECT_EQ(screen->pointIndicator->text(), "20");
    EXPECT_EQ(gc().allSetScore, 20u);

    // A draw dropped beside the run before its face is known: the scan sees
    // a face-down tile there; the face, blue 7, arrives after that scan and
    // the run 2-7 counts.
    startTurn(ME);
    drag(*screen->availableSlot, *screen->okeyBoard->slots[5]);
    settle(400);
    EXPECT_EQ(screen->pointIndicator->text(), "0");
    moveCompleted({{"moveType", 2}, {"turnSlot", ME}, {"random", true}, {"takenBlock", tid(1, 7)}});
    ASSERT_EQ(rackCellOf(tid(1, 7)), screen->okeyBoard->slots[5]);
    settle(400);
    EXPECT_EQ(screen->pointIndicator->text(), "27");
    EXPECT_EQ(gc().allSetScore, 27u);

    // A tile the rack gets without a cell takes the first empty one, here
    // the gap after the run: the run then stands against the loose tiles
    // and the whole stretch is no meld, so nothing counts.
    moveCompleted({{"moveType", 2}, {"turnSlot", ME}, {"random", true}, {"takenBlock", tid(3, 1)}});
    ASSERT_EQ(rackCellOf(tid(3, 1)), screen->okeyBoard->slots[6]);
    settle(400);
    EXPECT_EQ(screen->pointIndicator->text(), "0");
}

TEST_F(GameScreenTest, JoinWaitsThenCountsDownAndSendsPreparedOnce) {
    join();
    ASSERT_TRUE(screen->waitingBox());
    EXPECT_EQ(screen->waitingBox()->text(), "Oyuncular bekleniyor...");
    EXPECT_EQ(GameScreen::instance(), screen);
    // The badges show the seated players by the seat rule (me 2: right 3, top 0, left 1).
    EXPECT_EQ(screen->opponentsGroup->rightOpponent->playerName().text(), "Can");
    EXPECT_EQ(screen->opponentsGroup->topOpponent->playerName().text(), "Ayşe");
    EXPECT_EQ(screen->opponentsGroup->leftOpponent->playerName().text(), "Mehmet");
    // The piles start no drags before the game.
    EXPECT_FALSE(screen->availableSlot->enableTarget);
    EXPECT_FALSE(screen->leftSlot->enableTarget);
    EXPECT_FALSE(screen->rightSlot->enableDrop);

    screen->prepareGame();
    EXPECT_EQ(screen->waitingBox()->text(), "Oyun 3 saniye içinde başlayacak");
    for (int n : {2, 1, 0}) {
        runtime.advance(1000);
        EXPECT_EQ(screen->waitingBox()->text(), "Oyun " + std::to_string(n) + " saniye içinde başlayacak");
    }
    ASSERT_EQ(sender.of(RQ::PLAYER_PREPARED).size(), 1u);
    EXPECT_EQ(sender.of(RQ::PLAYER_PREPARED)[0].payload, "room-7");
    runtime.advance(5000);
    EXPECT_EQ(sender.of(RQ::PLAYER_PREPARED).size(), 1u);
    EXPECT_EQ(screen->waitingBox()->text(), "Oyun 0 saniye içinde başlayacak");
}

TEST_F(GameScreenTest, StartPlacesTheIndicatorAndArrangesTheRackOnce) {
    join();
    deal(OPENING_HAND);
    screen->startGame();
    screen->startGame();  // the resume of a started game must not start it again
    settle(1500);
    EXPECT_FALSE(screen->waitingBox());
    EXPECT_TRUE(gc().gameStarted);
    ASSERT_TRUE(screen->indicatorSlot->topBlock());
    EXPECT_EQ(screen->indicatorSlot->topBlock()->value, 5u);
    EXPECT_EQ(screen->indicatorSlot->topBlock()->colorIndex, RED_INDEX);
    // Arranged by runs: three melds a cell apart, then the loose tiles by value.
    auto ids = rackIds();
    EXPECT_EQ(std::count_if(ids.begin(), ids.end(), [](long id) { return id >= 0; }), 21);
    EXPECT_EQ(ids[3] == -1 || ids[4] == -1, true);
    EXPECT_EQ(gc().allSetScore, 128u);
    EXPECT_EQ(gc().allSetIndexes.size(), 3u);
    // The arranging buttons slid in.
    EXPECT_EQ(screen->gameButtonGroup->edgeOffset(*screen->gameButtonGroup->serialAlignButton.get()), 0);
    // The hand widgets were handed over: none wait ownerless or in limbo.
    for (const auto& ref : gc().myHand) ASSERT_TRUE(ref && ref->parent());
    runtime.runDeferred();
    EXPECT_EQ(OkeyBoard::looseTileCount(), 0u);

    // One tap, one arrangement (the actions are connected once).
    int scans = 0;
    plat::ScopedConnection c(screen->okeyBoard->pointCalculated.add(
        [&](unsigned, const OkeyBoard::TileMelds&, const MeldList&) { ++scans; }));
    tap(*screen->gameButtonGroup->serialAlignButton.get());
    settle(1500);
    EXPECT_EQ(rackIds(), ids);
}

TEST_F(GameScreenTest, TournamentTablesArrangeButShowNoArrangingButtons) {
    startWith(OPENING_HAND, true);
    EXPECT_LT(screen->gameButtonGroup->edgeOffset(*screen->gameButtonGroup->serialAlignButton.get()), 0);
    EXPECT_EQ(gc().allSetScore, 128u);
}

TEST_F(GameScreenTest, FirstTurnWithTwentyTwoTilesDiscardsAtOnce) {
    auto hand = OPENING_HAND;
    hand.push_back(tid(1, 7));
    startWith(hand);
    startTurn(ME);
    EXPECT_TRUE(screen->isTurnActive);
    EXPECT_TRUE(gc().blockDrawn);
    EXPECT_EQ(count("NEXT_TURN"), 1);
    ASSERT_EQ(sender.of(GL::CHECK_DOUBLED_PLAYER).size(), 1u);

    // The middle pile refuses a draw.
    drag(*screen->availableSlot, *emptyRackCell());
    EXPECT_EQ(toastText(), "Daha önce taş çektiniz!");
    EXPECT_EQ(count("INVALID_MOVE"), 1);
    EXPECT_TRUE(sender.moves().empty());

    // A discard is sent with the tile's record.
    Slot* cell = rackCellOf(tid(1, 7));
    ASSERT_TRUE(cell);
    drag(*cell, *screen->rightSlot);
    ASSERT_EQ(sender.moves().size(), 1u);
    EXPECT_EQ(sender.moves()[0].dump(),
              R"({"moveType":1,"givenBlock":{"colorIndex":1,"value":7,"isFakeOkey":false,"isOkey":false,"rawIndex":32}})");
    EXPECT_EQ(gc().myHandIndexes.size(), 21u);
    EXPECT_THAT(pileIds(screen->rightSlot), ElementsAre(tid(1, 7)));

    // A second discard in the turn is refused.
    drag(*rackCellOf(tid(3, 1)), *screen->rightSlot);
    EXPECT_EQ(toastText(), "Sıra sizde değil!");
    EXPECT_EQ(sender.moves().size(), 1u);
    EXPECT_TRUE(rackCellOf(tid(3, 1)));
}

TEST_F(GameScreenTest, DrawIsSentWhenTheDragStartsAndTheFaceArrivesLater) {
    startWith(OPENING_HAND);
    startTurn(ME);
    EXPECT_FALSE(gc().blockDrawn);
    Slot* target = emptyRackCell();
    press(centreOf(*screen->availableSlot));
    moveTo(centreOf(*target));
    // Sent at the start of the drag, before any drop.
    ASSERT_EQ(sender.moves().size(), 1u);
    EXPECT_EQ(sender.moves()[0], json::parse(R"({"moveType":2,"takenBlock":"random"})"));
    EXPECT_TRUE(screen->availableSlot->topBlock());  // the pile still shows a tile
    release(centreOf(*target));
    // Dropped before its face: the slow link is told and the state asked for.
    EXPECT_EQ(toastText(), "Bağlantınız yavaş!");
    EXPECT_EQ(sender.of(RQ::UPDATE_GAME_STATE).size(), 1u);

    moveCompleted({{"moveType", 2}, {"turnSlot", ME}, {"random", true}, {"takenBlock", tid(3, 11)}});
    ASSERT_TRUE(target->topBlock());
    EXPECT_EQ(target->topBlock()->rawIndex, tid(3, 11));
    EXPECT_EQ(target->topBlock()->value, 11u);
    EXPECT_EQ(target->topBlock()->name(), "");
    EXPECT_EQ(gc().myHandIndexes.size(), 22u);

    // A second drag from the pile is refused.
    drag(*screen->availableSlot, *emptyRackCell());
    EXPECT_EQ(toastText(), "Daha önce taş çektiniz!");
    EXPECT_EQ(sender.moves().size(), 1u);
}

TEST_F(GameScreenTest, AFullStateBeforeTheDrawsFaceDoesNotAddTheTileTwice) {
    startWith(OPENING_HAND);
    startTurn(ME);
    drag(*screen->availableSlot, *emptyRackCell());
    // The state already holds the drawn tile.
    auto hand = OPENING_HAND;
    hand.push_back(tid(3, 11));
    screen->updateState(stateWith(hand));
    moveCompleted({{"moveType", 2}, {"turnSlot", ME}, {"random", true}, {"takenBlock", tid(3, 11)}});
    settle(1500);
    EXPECT_EQ(gc().myHandIndexes.size(), 22u);
    auto ids = rackIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), long(tid(3, 11))), 1);
    EXPECT_EQ(std::count_if(ids.begin(), ids.end(), [](long id) { return id >= 0; }), 22);
}

TEST_F(GameScreenTest, LeftTakeAndGiveBack) {
    startWith(SHORT_HAND);
    // The left neighbour (seat 1) discarded yellow 11.
    screen->updateState(json{{"discardedSlots", {json::array(), {tid(3, 11)}, json::array(), json::array()}}});
    ASSERT_THAT(pileIds(screen->leftSlot), ElementsAre(tid(3, 11)));
    // Not the player's turn: the left place gives nothing.
    drag(*screen->leftSlot, *emptyRackCell());
    EXPECT_EQ(toastText(), "Sıra sizde değil!");
    EXPECT_TRUE(sender.moves().empty());

    startTurn(ME);
    drag(*screen->leftSlot, *emptyRackCell());
    ASSERT_EQ(sender.moves().size(), 1u);
    EXPECT_EQ(sender.moves()[0].dump(),
              R"({"moveType":2,"takenBlock":{"colorIndex":3,"value":11,"isFakeOkey":false,"isOkey":false,"rawIndex":88}})");
    EXPECT_TRUE(gc().leftDrawn);
    EXPECT_EQ(gc().leftDrawnIndex, int(tid(3, 11)));
    EXPECT_EQ(gc().myHandIndexes.size(), 22u);

    // The taken tile must be opened before a discard.
    drag(*rackCellOf(tid(3, 1)), *screen->rightSlot);
    EXPECT_EQ(toastText(), "Soldan aldığınız taşı açmanız gerekiyor");
    // Only the taken tile goes back.
    drag(*rackCellOf(tid(3, 1)), *screen->leftSlot);
    EXPECT_EQ(sender.moves().size(), 1u);
    EXPECT_TRUE(rackCellOf(tid(3, 1)));
    drag(*rackCellOf(tid(3, 11)), *screen->leftSlot);
    ASSERT_EQ(sender.moves().size(), 2u);
    EXPECT_EQ(sender.moves()[1], json::parse(R"({"moveType":5})"));
    EXPECT_FALSE(gc().leftDrawn);
    EXPECT_FALSE(gc().blockDrawn);
    EXPECT_EQ(gc().myHandIndexes.size(), 21u);
    EXPECT_THAT(pileIds(screen->leftSlot), ElementsAre(tid(3, 11)));

    // After a give-back the pile may be drawn from.
    drag(*screen->availableSlot, *emptyRackCell());
    EXPECT_EQ(sender.moves().size(), 3u);
}

TEST_F(GameScreenTest, TurnEndPutsAPendingLeftTakeBackAndEndsTheClock) {
    startWith(SHORT_HAND);
    screen->updateState(json{{"discardedSlots", {json::array(), {tid(3, 11)}, json::array(), json::array()}}});
    startTurn(ME, 10);
    settle(600);
    ASSERT_TRUE(screen->clock());
    EXPECT_EQ(screen->clock()->text(), "25");
    drag(*screen->leftSlot, *emptyRackCell());
    ASSERT_EQ(sender.moves().size(), 1u);

    startTurn(3);  // the right seat plays next
    EXPECT_FALSE(screen->isTurnActive);
    EXPECT_EQ(sender.moves().size(), 1u);  // nothing sent for the return
    EXPECT_THAT(pileIds(screen->leftSlot), ElementsAre(tid(3, 11)));
    EXPECT_FALSE(rackCellOf(tid(3, 11)));
    EXPECT_FALSE(gc().leftDrawn);
    EXPECT_EQ(gc().leftDrawnIndex, -1);
    EXPECT_EQ(gc().myHandIndexes.size(), 21u);
    EXPECT_TRUE(screen->opponentsGroup->rightOpponent->isActive());
    settle(600);
    EXPECT_FALSE(screen->clock());
    // A give-back outside the turn is refused.
    drag(*rackCellOf(tid(3, 1)), *screen->leftSlot);
    EXPECT_EQ(sender.moves().size(), 1u);
}

TEST_F(GameScreenTest, AnotherSeatsTakeFliesToItsBadgeWithTheNextState) {
    startWith(SHORT_HAND);
    screen->updateState(json{{"discardedSlots", {json::array(), json::array(), {tid(0, 1), tid(3, 12)}, json::array()}}});
    settle(100);
    ASSERT_THAT(pileIds(screen->rightSlot), ElementsAre(tid(0, 1), tid(3, 12)));
    // The right seat (3) takes the player's discard.
    gc().turnSlot = 3;
    moveCompleted({{"moveType", 2}, {"turnSlot", 3}, {"random", false},
                   {"takenBlock", {{"value", 12}, {"colorIndex", 3}, {"rawIndex", tid(3, 12)}}}});
    EXPECT_EQ(screen->waitingBlockIndex, tid(3, 12));
    Block* taken = screen->rightSlot->topBlock();
    plat::DisplayRef<Block> flying(taken);
    screen->updateState(json{{"discardedSlots", {json::array(), json::array(), {tid(0, 1)}, json::array()}}});
    EXPECT_FALSE(screen->waitingBlockIndex);
    EXPECT_THAT(pileIds(screen->rightSlot), ElementsAre(tid(0, 1)));
    ASSERT_TRUE(flying);
    const auto badge = centreOf(*screen->opponentsGroup->rightOpponent);
    settle(400);
    ASSERT_TRUE(flying);
    EXPECT_GT(centreOf(*flying.get()).x, centreOf(*screen->rightSlot).x);
    settle(600);
    EXPECT_FALSE(flying);  // landed on the badge and freed
    (void)badge;
}

TEST_F(GameScreenTest, AnotherSeatsDiscardAndGiveBackFlyOntoTheirPlaces) {
    startWith(SHORT_HAND);
    struct Case {
        int type;
        unsigned seat;
        TileId id;
        Slot* GameScreen::*place;
    };
    const Case cases[] = {
        {1, 3, tid(1, 9), &GameScreen::rightTopSlot},  // right seat's discard
        {1, 0, tid(1, 8), &GameScreen::leftTopSlot},   // top
        {1, 1, tid(0, 9), &GameScreen::leftSlot},      // left
        {5, 3, tid(2, 12), &GameScreen::rightSlot},    // right seat gives back onto the player's place
        {5, 0, tid(2, 11), &GameScreen::rightTopSlot},
        {5, 1, 104, &GameScreen::leftTopSlot},
    };
    // The server's record of the four places (by seat), which the full state
    // after each move brings while the tile still flies.
    std::array<std::vector<TileId>, 4> record;
    auto seatOfPlace = [](Slot* GameScreen::*place) -> unsigned {
        if (place == &GameScreen::rightSlot) return ME;
        if (place == &GameScreen::rightTopSlot) return 3;
        if (place == &GameScreen::leftTopSlot) return 0;
        return 1;
    };
    for (const auto& c : cases) {
        json tile{{"value", c.id % 13 + 1}, {"colorIndex", c.id / 26 % 4}, {"rawIndex", c.id}, {"isOkey", c.id > 103}};
        moveCompleted({{"moveType", c.type}, {"turnSlot", c.seat}, {c.type == 1 ? "givenBlock" : "takenBlock", tile}});
        record[seatOfPlace(c.place)].push_back(c.id);
        settle(100);
        handler.onStateUpdated({{"discardedSlots", record}});
        settle(800);
        Slot* place = screen->*c.place;
        EXPECT_EQ(pileIds(place), record[seatOfPlace(c.place)]) << c.id << ": the whole pile, each tile once";
    }
    EXPECT_TRUE(screen->leftTopSlot->topBlock()->isClosed());  // a wild lies closed
    // Bad seats move nothing.
    const auto before = pileIds(screen->leftSlot);
    screen->setGivenBlock(Block::byIndex(5, gc().okey), 7);
    screen->setGivenBlock(Block::byIndex(6, gc().okey), ME);
    settle(800);
    EXPECT_EQ(pileIds(screen->leftSlot), before);
}

TEST_F(GameScreenTest, OpeningsAboveAndBelowTheThreshold) {
    startWith(SHORT_HAND);
    // Before the turn nothing is sent.
    tap(*screen->gameButtonGroup->serialOpenButton.get());
    startTurn(ME);
    settle(800);
    drag(*screen->availableSlot, *emptyRackCell());
    moveCompleted({{"moveType", 2}, {"turnSlot", ME}, {"random", true}, {"takenBlock", tid(3, 13)}});
    settle(800);
    tap(*screen->gameButtonGroup->serialOpenButton.get());
    EXPECT_EQ(toastText(), "Elinizin değeri 82. Açmak için en az 101 olmalı.");
    EXPECT_EQ(sender.moves().size(), 1u);  // the draw only
    tap(*screen->gameButtonGroup->doubleOpenButton.get());
    EXPECT_THAT(toastText(), ::testing::StartsWith("Elinizde "));
    EXPECT_THAT(toastText(), ::testing::EndsWith(" çift var. Açmak için en az 5 çift olmalı."));
    EXPECT_EQ(sender.moves().size(), 1u);
}

TEST_F(GameScreenTest, OpeningAboveTheThresholdIsSentOnce) {
    auto hand = OPENING_HAND;
    hand.push_back(tid(1, 7));
    startWith(hand);
    screen->startGame();  // a resume: the actions stay connected once
    startTurn(ME);
    settle(800);
    tap(*screen->gameButtonGroup->serialOpenButton.get());
    ASSERT_EQ(sender.moves().size(), 1u);
    const json open = sender.moves()[0];
    EXPECT_EQ(open["moveType"], 3);
    EXPECT_EQ(open["openType"], "set");
    EXPECT_EQ(open["openedHand"].size(), 3u);
    EXPECT_EQ(sender.of(RQ::GAMEPLAY_ACTION).size(), 1u);
    EXPECT_EQ(count("DROP_BLOCK"), 1);
    // A second tap while the opening is on its way sends nothing.
    tap(*screen->gameButtonGroup->serialOpenButton.get());
    EXPECT_EQ(sender.moves().size(), 1u);

    // The reply restarts the clock at full time.
    runtime.advance(5000);
    ASSERT_TRUE(screen->clock());
    EXPECT_EQ(sender.reply(RQ::GAMEPLAY_ACTION, {{"status", true}}), 1);
    runtime.advance(100);
    EXPECT_EQ(screen->clock()->text(), "35");

    // The server's result puts the melds on the table; an undo's result does
    // not make the player count as opened.
    moveCompleted({{"moveType", 3}, {"turnSlot", ME}, {"openType", "set"}, {"isRedo", true},
                   {"openedHands", open["openedHand"]}});
    EXPECT_FALSE(gc().alreadyOpened);
    moveCompleted({{"moveType", 3}, {"turnSlot", ME}, {"openType", "set"}, {"openedHands", open["openedHand"]}});
    EXPECT_TRUE(gc().alreadyOpened);
    ASSERT_TRUE(screen->openedGroup->serialSlot(0, 9));
    EXPECT_EQ(gc().midOpenedSetArray.size(), 3u);
}

TEST_F(GameScreenTest, LayOffWithASwapBringsTheWildBack) {
    startWith(SHORT_HAND);
    // Opened before; the table holds a run whose wild stands for red 3.
    screen->setOpenedSerialHand({{104, tid(2, 4), tid(2, 5)}});
    gc().alreadyOpened = true;
    settle(800);
    startTurn(ME);
    drag(*screen->availableSlot, *emptyRackCell());
    moveCompleted({{"moveType", 2}, {"turnSlot", ME}, {"random", true}, {"takenBlock", tid(2, 3)}});
    HarvestMap map;
    map[tid(2, 3)] = {HarvestOption{true, 0, {}, 0, {}, {}}};
    gc().setHarvestObject(map);
    settle(800);
    EXPECT_EQ(screen->gameButtonGroup->edgeOffset(*screen->gameButtonGroup->harvestActionButton.get()), 0);

    tap(*screen->gameButtonGroup->harvestActionButton.get());
    ASSERT_EQ(sender.moves().size(), 2u);
    EXPECT_EQ(sender.moves()[1].dump(), R"({"moveType":4,"harvestArray":[{"rawIndex":54,"row":0,"column":0,"okey":true}]})");
    settle(1000);
    // The wild is back in the hand and on the rack, the red 3 left both.
    EXPECT_TRUE(rackCellOf(104));
    EXPECT_FALSE(rackCellOf(tid(2, 3)));
    EXPECT_EQ(std::count(gc().myHandIndexes.begin(), gc().myHandIndexes.end(), 104u), 1);
    EXPECT_EQ(std::count(gc().myHandIndexes.begin(), gc().myHandIndexes.end(), tid(2, 3)), 0u);
}

TEST_F(GameScreenTest, ADropOnAMeldRowAfterOpeningLaysThatTileOff) {
    startWith(SHORT_HAND);
    screen->setOpenedSerialHand({{tid(2, 4), tid(2, 5), tid(2, 7, 1)}, {tid(3, 10), tid(3, 11), tid(3, 12)}});
    gc().alreadyOpened = true;
    startTurn(ME);
    drag(*screen->availableSlot, *emptyRackCell());
    moveCompleted({{"moveType", 2}, {"turnSlot", ME}, {"random", true}, {"takenBlock", tid(3, 13)}});
    HarvestMap map;
    map[tid(3, 13)] = {HarvestOption{{}, {}, {}, 1, 2, 1}};
    map[tid(2, 3)] = {HarvestOption{{}, {}, {}, 0, 2, -1}};
    gc().setHarvestObject(map);
    settle(1500);
    // Dropped anywhere on a row: the placement chooses the place, for this tile alone.
    drag(*rackCellOf(tid(3, 13)), *screen->openedGroup->serialSlot(0, 12));
    ASSERT_EQ(sender.moves().size(), 2u);
    EXPECT_EQ(sender.moves()[1].dump(), R"({"moveType":4,"harvestArray":[{"rawIndex":90,"row":1,"column":1,"type":2}]})");
    // A tile without a place goes back to the rack.
    drag(*rackCellOf(tid(3, 1)), *screen->openedGroup->serialSlot(0, 0));
    EXPECT_EQ(sender.moves().size(), 2u);
    EXPECT_TRUE(rackCellOf(tid(3, 1)));
}

TEST_F(GameScreenTest, AnotherSeatsOpeningFliesInFromItsBadge) {
    startWith(SHORT_HAND);
    const MeldList rows{{tid(3, 10), tid(3, 11), tid(3, 12)}};
    moveCompleted({{"moveType", 3}, {"turnSlot", 3}, {"openType", "set"}, {"openedHands", rows},
                   {"playerName", "Can"}, {"handScore", 33}, {"totalOpenedHandScore", 108}});
    auto badge = screen->opponentsGroup->rightOpponent->stageBounds();
    ASSERT_TRUE(badge);
    const BlockState* start = BlockTweenHelper::getInstance().stateOf(tid(3, 11));
    ASSERT_TRUE(start);
    EXPECT_FLOAT_EQ(start->x, badge->x);
    EXPECT_FLOAT_EQ(start->y, badge->y);
    settle(1500);
    ASSERT_TRUE(screen->openedGroup->serialSlot(0, 10)->topBlock());
    EXPECT_EQ(screen->openedGroup->serialSlot(0, 10)->topBlock()->rawIndex, tid(3, 11));
    EXPECT_EQ(screen->opponentsGroup->rightOpponent->openingScoreLabel().text(), "108");
    EXPECT_FALSE(gc().alreadyOpened);
}

TEST_F(GameScreenTest, ADropOnAMeldRowBeforeOpeningShowsWhy) {
    startWith(SHORT_HAND);
    screen->setOpenedSerialHand({{tid(2, 4), tid(2, 5), tid(3, 6)}});
    startTurn(ME);
    settle(1500);
    drag(*rackCellOf(tid(3, 1)), *screen->openedGroup->serialSlot(0, 0));
    EXPECT_EQ(toastText(), "Taş işlemeden önce ortaya açmalısınız");
    EXPECT_TRUE(rackCellOf(tid(3, 1)));
    EXPECT_TRUE(sender.moves().empty());
}

TEST_F(GameScreenTest, AFullStateRestoresATurnMidWay) {
    join();
    deal(SHORT_HAND);
    screen->startGame();
    settle(1500);
    auto hand = SHORT_HAND;
    hand.push_back(tid(3, 11));
    json state = stateWith(hand);
    state.update(json{{"discardedSlots", {{tid(1, 1)}, {tid(0, 8)}, {tid(2, 2)}, {tid(1, 3)}}},
                      {"openedSet", {{tid(3, 10), tid(3, 11, 1), tid(3, 12)}}},
                      {"openedDouble", {{tid(0, 5), tid(0, 5, 1)}}},
                      {"turnSlot", ME},
                      {"unified", true},
                      {"turnTime", 20},
                      {"redoCount", 1},
                      {"leftDrawn", true},
                      {"blockDrawn", true}});
    screen->updateState(state);
    settle(800);
    EXPECT_TRUE(screen->isTurnActive);
    EXPECT_TRUE(gc().leftDrawn);  // the state's flag wins over the turn start's reset
    EXPECT_TRUE(gc().blockDrawn);
    EXPECT_FALSE(gc().firstTurn);
    ASSERT_TRUE(screen->clock());
    EXPECT_EQ(screen->clock()->text(), "15");
    EXPECT_EQ(screen->gameButtonGroup->edgeOffset(*screen->gameButtonGroup->backActionButton.get()), 0);
    EXPECT_EQ(gc().myHandIndexes.size(), 22u);
    EXPECT_THAT(pileIds(screen->rightSlot), ElementsAre(tid(2, 2)));     // me, seat 2
    EXPECT_THAT(pileIds(screen->rightTopSlot), ElementsAre(tid(1, 3)));  // right, seat 3
    EXPECT_THAT(pileIds(screen->leftTopSlot), ElementsAre(tid(1, 1)));   // top, seat 0
    EXPECT_THAT(pileIds(screen->leftSlot), ElementsAre(tid(0, 8)));      // left, seat 1
    EXPECT_EQ(gc().midOpenedSetArray.size(), 1u);
    EXPECT_EQ(gc().midOpenedDoubleArray.size(), 1u);
    EXPECT_EQ(screen->openThreshold->text(), "Min Seri:101 Çift:5");
}

TEST_F(GameScreenTest, TheSameFullStateTwiceLeavesTheSameTable) {
    startWith(SHORT_HAND);
    json state = stateWith(SHORT_HAND);
    state.update(json{{"discardedSlots", {{tid(1, 1)}, {tid(0, 8), tid(3, 2)}, {}, {tid(1, 3)}}},
                      {"openedSet", {{tid(3, 10), tid(3, 11, 1), tid(3, 12)}, {104, tid(2, 4), tid(2, 5)}}},
                      {"openedDouble", {{tid(0, 5), tid(0, 5, 1)}}},
                      {"turnSlot", 0},
                      {"unified", true}});
    screen->updateState(state);
    settle(1500);
    runtime.runDeferred();
    const auto rack = rackIds();
    const auto piles = std::vector{pileIds(screen->leftSlot), pileIds(screen->leftTopSlot), pileIds(screen->rightTopSlot),
                                   pileIds(screen->rightSlot)};
    const auto registry = IGameCoordinator::allBlocks.size();
    const auto hand = gc().myHandIndexes;

    screen->updateState(state);
    settle(1500);
    runtime.runDeferred();
    EXPECT_EQ(rackIds(), rack);
    EXPECT_EQ((std::vector{pileIds(screen->leftSlot), pileIds(screen->leftTopSlot), pileIds(screen->rightTopSlot),
                           pileIds(screen->rightSlot)}),
              piles);
    EXPECT_EQ(IGameCoordinator::allBlocks.size(), registry);
    EXPECT_EQ(gc().myHandIndexes, hand);
    // The widgets of the hand before were freed, not left waiting unseen.
    EXPECT_EQ(OkeyBoard::looseTileCount(), 0u);
    EXPECT_TRUE(screen->opponentsGroup->topOpponent->isActive());
}

TEST_F(GameScreenTest, BadServerValuesAreSkipped) {
    startWith(SHORT_HAND);
    const auto registry = IGameCoordinator::allBlocks.size();
    screen->updateState(json{{"discardedSlots", {{1}, {2}, {3}}}, {"turnSlot", 9}, {"unified", true},
                             {"openedSet", {{200, 201, 202}}}, {"hand", {1, 2, 999}}});
    screen->updateState(json::parse("[1,2]"));
    screen->setGivenBack(Block::byIndex(5, gc().okey), 4);
    screen->deleteLeftPlayer(17);
    screen->pointActivePlayer(5);
    screen->setPlayerOpeningScore(120, 12);
    screen->revealDrawnTile(4000);
    screen->setOpenedSerialHand({{1, 2, 3}, {4, 500}});
    screen->setOpenedDoubleHand({{1, 2, 3}});
    screen->setBlockStateToOpponent({{7000}}, 3);
    EXPECT_TRUE(gc().midOpenedSetArray.empty());
    EXPECT_FALSE(BlockTweenHelper::getInstance().stateOf(7000));
    screen->sendGiftToSlot(json{{"from", {{"slot", 9}}}, {"to", {{"slot", 1}}}, {"gift", {{"label", "x"}}}});
    settle(800);
    EXPECT_EQ(gc().myHandIndexes.size(), 21u);
    EXPECT_FALSE(screen->isTurnActive);
    EXPECT_TRUE(pileIds(screen->leftSlot).empty());
    EXPECT_EQ(IGameCoordinator::allBlocks.size(), registry);
}

TEST_F(GameScreenTest, PauseShowsOneBoxAndResumeStartsAGameNotStarted) {
    join();
    // The recovery's full state brings the hand before the resume; this
    // hand makes no meld, so the start's arranging places nothing itself.
    const std::vector<TileId> noMeld{tid(0, 1), tid(0, 3),  tid(0, 5),  tid(0, 7),  tid(0, 9),  tid(0, 11), tid(0, 13),
                                     tid(1, 2), tid(1, 4),  tid(1, 6),  tid(1, 8),  tid(1, 10), tid(1, 12), tid(2, 1),
                                     tid(2, 4), tid(2, 7),  tid(2, 10), tid(2, 13), tid(3, 2),  tid(3, 6),  tid(3, 9)};
    handler.onStateUpdated(stateWith(noMeld));
    settle(1500);
    screen->pauseGame();
    screen->pauseGame();
    EXPECT_EQ(screen->tempLayerMiddle->numChildren(), 1);
    EXPECT_EQ(screen->waitingBox()->text(), GameScreen::PAUSED_TEXT);
    screen->resumeGame();
    EXPECT_EQ(screen->tempLayerMiddle->numChildren(), 0);
    EXPECT_TRUE(gc().gameStarted);
    settle(1500);
    EXPECT_EQ(gc().myHandIndexes.size(), 21u);
    const auto onRack = rackIds();
    EXPECT_EQ(std::count_if(onRack.begin(), onRack.end(), [](long id) { return id >= 0; }), 21) << "the rack shows the hand";
}

TEST_F(GameScreenTest, PileCountIsWrittenEvenWithoutAFlight) {
    startWith(SHORT_HAND);
    gc().turnSlot = 3;
    pileCount(48);  // the first count after a reset never flies
    EXPECT_EQ(screen->availableBlockNumLabel->text(), "48");
    pileCount(47);
    EXPECT_EQ(screen->availableBlockNumLabel->text(), "47");
    // The badge off the stage: no flight, the count still written.
    auto badge = screen->opponentsGroup->rightOpponent;
    auto* parent = badge->parent();
    auto held = parent->detachChild(badge);
    pileCount(46);
    EXPECT_EQ(screen->availableBlockNumLabel->text(), "46");
    parent->addChild(std::move(held));
}

TEST_F(GameScreenTest, GiftModeAndTheGiftEcho) {
    // The gift button leads to the catalogue, which the application provides.
    InGamePanel::openGiftCatalogue = [] {};
    struct Reset {
        ~Reset() { InGamePanel::openGiftCatalogue = {}; }
    } reset;
    startWith(SHORT_HAND);
    struct Recorder : IGiftSender {
        void sendGift(const std::string& id, const json& gift) override { sent.push_back({id, gift}); }
        std::vector<std::pair<std::string, json>> sent;
    } gifts;
    OpponentIndicator::hooks.giftSender = &gifts;
    OpponentIndicator::hooks.activeGift = [] { return json{{"id", 7}, {"label", "Çay"}, {"thumbnail", "t.png"}}; };
    screen->showGiftState();
    EXPECT_TRUE(screen->isGiftState);
    EXPECT_TRUE(screen->opponentsGroup->leftOpponent->giftState);
    EXPECT_FALSE(screen->gamePanelGroup->giftButton->isEnabled());
    screen->opponentsGroup->leftOpponent->tap();
    ASSERT_EQ(gifts.sent.size(), 1u);
    EXPECT_EQ(gifts.sent[0].first, "u-left");

    screen->sendGiftToSlot(json{{"from", {{"slot", ME}, {"name", "Ben"}}}, {"to", {{"slot", 1}, {"name", "Mehmet"}}},
                                {"gift", {{"label", "Çay"}, {"thumbnail", "t.png"}}}});
    EXPECT_EQ(toastText(), "Ben, Mehmet adlı oyuncuya Çay hediye etti.");
    // The turn start ends the gift choice.
    startTurn(ME);
    EXPECT_FALSE(screen->isGiftState);
    EXPECT_TRUE(screen->gamePanelGroup->giftButton->isEnabled());
}

TEST_F(GameScreenTest, LeavingTheTableReleasesEverything) {
    startWith(SHORT_HAND);
    startTurn(ME);
    settle(800);
    auto popUp = std::make_unique<TextPopUp>();
    plat::ui::PopUpManager::instance().addPopUp(std::move(popUp));
    tap(*screen->seeDiscardedsButton);  // hidden: nothing waits
    EXPECT_EQ(plat::ui::PopUpManager::instance().popUpCount(), 1);
    leave();
    EXPECT_EQ(GameScreen::instance(), nullptr);
    EXPECT_EQ(plat::ui::PopUpManager::instance().popUpCount(), 0);
    EXPECT_TRUE(IGameCoordinator::allBlocks.empty());
    EXPECT_FALSE(ClockHelper::getInstance().clock());
    EXPECT_FALSE(gc().harvestUpdated.hasListeners());
    // Replies that come after the screen went reach nothing.
    EXPECT_EQ(sender.reply(GL::CHECK_DOUBLED_PLAYER, true), 0);
    runtime.advance(2000);
}

}  // namespace
}  // namespace okey::test
