// The tutorial's turn rules, its script data and its game state, as plain
// data: no table, no screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "rack/IGameCoordinator.h"
#include "rules/BlockHelper.h"
#include "rules/BoardScorer.h"
#include "shell/LanguageSelector.h"
#include "tutorial/TutorialGameCoordinator.h"
#include "tutorial/TutorialRules.h"
#include "tutorial/TutorialScript.h"

namespace okey::test {
namespace {

// The refusals are compared with Turkish texts, so the language is chosen before each test and
// taken back after it.
class TutorialRulesTest : public ::testing::Test {
protected:
    TutorialRulesTest() { LanguageSelector::selectLanguage("tr"); }
    ~TutorialRulesTest() override { LanguageSelector::selectLanguage(""); }
};

// The rules return a text entry to refuse and null to allow. Turning null into a word lets each
// table use a single column of expected strings.
std::string textOf(const TextEntry* e) { return e ? e->text() : "allowed"; }

TEST_F(TutorialRulesTest, DrawRefusalsInTheirOrder) {
    struct Case {
        TutorialTurn turn;
        std::string expected;
    };
    // Fields left out of a turn keep their defaults. A hand of 21 is waiting for a tile, while 22
    // without a draw is the opening hand, which must give a tile first. The third and fourth rows
    // differ in size alone and get the same answer, so the draw flag outweighs the size.
    const std::vector<Case> cases{
        {{.handSize = 21}, "allowed"},
        // The take is tested first, then the draw, then the hand's size.
        {{.blockDrawn = true, .leftDrawn = true, .handSize = 22}, "Zaten soldan çektiniz!"},
        {{.blockDrawn = true, .handSize = 22}, "Daha önce taş çektiniz!"},
        {{.blockDrawn = true, .handSize = 21}, "Daha önce taş çektiniz!"},
        {{.handSize = 22}, "İlk el sizde olduğu için önce taş açmalasınız."},
        {{.handSize = 23}, "İlk el sizde olduğu için önce taş açmalasınız."},
    };
    for (const auto& c : cases) EXPECT_EQ(textOf(TutorialRules::refuseDraw(c.turn)), c.expected) << c.expected;
}

TEST_F(TutorialRulesTest, DiscardRefusalsInTheirOrder) {
    struct Case {
        TutorialTurn turn;
        std::string expected;
    };
    // A tile already given is tested first, then a missing draw, then a tile taken from the left
    // that has not been opened. The last two rows show that opening it lifts the refusal.
    const std::vector<Case> cases{
        {{.blockDrawn = true}, "allowed"},
        {{.blockDrawn = true, .blockGiven = true}, "Sıra sizde değil!"},
        {{.blockGiven = true}, "Sıra sizde değil!"},
        {{}, "Önce taş çekmeniz gerekiyor"},
        {{.blockDrawn = true, .leftDrawn = true}, "Soldan aldığınız taşı açmanız gerekiyor"},
        {{.blockDrawn = true, .leftDrawn = true, .leftDrawnOpened = true}, "allowed"},
    };
    for (const auto& c : cases) EXPECT_EQ(textOf(TutorialRules::refuseDiscard(c.turn)), c.expected) << c.expected;
}

TEST_F(TutorialRulesTest, TakeTurnStartAndOpening) {
    EXPECT_TRUE(TutorialRules::mayTake({}));
    EXPECT_FALSE(TutorialRules::mayTake({.blockDrawn = true}));
    // Exactly 22 tiles count as a tile drawn; 23 does not, although refuseDraw() turns down both
    // sizes.
    EXPECT_TRUE(TutorialRules::blockDrawnAtTurnStart(22));
    EXPECT_FALSE(TutorialRules::blockDrawnAtTurnStart(21));
    EXPECT_FALSE(TutorialRules::blockDrawnAtTurnStart(23));
    // The threshold itself is enough: 101 opens and 100 does not. The third argument says that the
    // player has opened before and sets the threshold aside, so even 0 passes.
    EXPECT_TRUE(TutorialRules::mayOpenSerial(101, 101, false));
    EXPECT_FALSE(TutorialRules::mayOpenSerial(100, 101, false));
    EXPECT_TRUE(TutorialRules::mayOpenSerial(0, 101, true));
    EXPECT_EQ(TutorialRules::noOpenSetText(90, 101), "Elinizin değeri 90. Açmak için en az 101 olmalı.");
}

// --- the script ---------------------------------------------------------------

TEST_F(TutorialRulesTest, TheScriptsTilesShareNoIdWithTheDealOrEachOther) {
    // Each tile brought in during the lesson is held against the deal and against the tiles
    // brought before it, because a shared id would make two tiles look like one to the hand.
    const std::set<TileId> deal = TutorialScript::dealIds();
    std::vector<ScriptTile> brought{TutorialScript::leftPileTile(), TutorialScript::firstDraw(),
                                    TutorialScript::secondDraw(), TutorialScript::opponentDiscard(1),
                                    TutorialScript::opponentDiscard(2), TutorialScript::opponentDiscard(3)};
    std::set<TileId> seen;
    for (const ScriptTile& t : brought) {
        EXPECT_FALSE(deal.count(t.id)) << t.id;
        // The insert reports false for an id already seen, which catches a repeat among the
        // brought tiles.
        EXPECT_TRUE(seen.insert(t.id).second) << t.id;
        // The id still names the face the tile shows.
        auto face = BlockHelper::getValueAndColor(t.id);
        // The face and both of its parts are optional, so they are checked before they are read
        // below.
        ASSERT_TRUE(face && face->value && face->colorIndex);
        EXPECT_EQ(*face->value, t.value) << t.id;
        EXPECT_EQ(*face->colorIndex, t.colorIndex) << t.id;
    }
    // The red 9 of the left pile would have shared 60 with the rack's red 9.
    EXPECT_EQ(TutorialScript::leftPileTile(), (ScriptTile{73, 9, RED_INDEX}));
    // The yellow 13 of the second draw would have shared 90 with the hand model.
    EXPECT_EQ(TutorialScript::secondDraw(), (ScriptTile{103, 13, YELLOW_INDEX}));
    // Those that clashed with nothing keep their ids.
    EXPECT_EQ(TutorialScript::firstDraw().id, 63u);
    EXPECT_EQ(TutorialScript::opponentDiscard(1).id, 88u);
    EXPECT_EQ(TutorialScript::opponentDiscard(2).id, 33u);
    EXPECT_EQ(TutorialScript::opponentDiscard(3).id, 30u);
}

TEST_F(TutorialRulesTest, FreeIdTakesTheOtherCopyOnlyWhenNeeded) {
    // The two copies of a face are 13 ids apart. Blocks of 13 alternate between first and second
    // copy: 60 / 13 is 4, even, so 13 is added; 73 / 13 is 5, odd, so 13 is taken off. Ids 0 to
    // 103 have a partner this way, and 104 comes back unchanged.
    EXPECT_EQ(TutorialScript::otherCopy(60), 73u);
    EXPECT_EQ(TutorialScript::otherCopy(73), 60u);
    EXPECT_EQ(TutorialScript::otherCopy(0), 13u);
    EXPECT_EQ(TutorialScript::otherCopy(103), 90u);
    EXPECT_EQ(TutorialScript::otherCopy(104), 104u);
    EXPECT_EQ(TutorialScript::freeId(60, {}), 60u);
    // The second argument holds the ids in use: 60 moves to 73 when it is taken.
    EXPECT_EQ(TutorialScript::freeId(60, {60}), 73u);
    EXPECT_EQ(TutorialScript::freeId(60, {60, 73}), 60u);  // both taken: kept (logged)
}

TEST_F(TutorialRulesTest, TheRoomSeatsAndDeal) {
    const RoomRecord room = TutorialScript::room();
    EXPECT_EQ(room.id, "tutorial");
    EXPECT_EQ(room.capacity, 4u);
    // The room names no round, which is why the game state keeps its own round number.
    EXPECT_FALSE(room.round);
    ASSERT_TRUE(room.roomSettings);
    EXPECT_TRUE(room.roomSettings->is_assist);
    EXPECT_FALSE(room.roomSettings->is_folding);
    EXPECT_FALSE(room.roomSettings->is_team);
    EXPECT_EQ(room.roomSettings->turns, 1u);
    EXPECT_EQ(room.roomSettings->min_coin, 750);
    ASSERT_EQ(room.users.size(), 4u);
    const std::vector<std::string> names{"01Anon", "Ayşe", "Metin", "Feyza"};
    // Players are listed in seat order, so an index into the list is also a seat.
    for (unsigned s = 0; s < 4; ++s) {
        EXPECT_EQ(room.users[s].slot, s);
        EXPECT_EQ(room.users[s].name, names[s]);
        EXPECT_EQ(room.users[s].photo, "/images/no_photo.png");
    }
    EXPECT_EQ(TutorialScript::localPlayer()._id, "tutorialPlayerId");
    // 21 tiles, one short of what a discard needs, so the lesson has to begin with a draw or a
    // take.
    EXPECT_EQ(TutorialScript::handList().size(), 21u);
    EXPECT_EQ(TutorialScript::rack().size(), 21u);
    // The script sets the two faces separately, a red 3 and a black 9, so neither may be worked
    // out from the other.
    EXPECT_EQ(TutorialScript::selection().indicator, (OkeyFace{3, RED_INDEX}));
    EXPECT_EQ(TutorialScript::selection().okey, (OkeyFace{9, BLACK_INDEX}));
    for (std::size_t i = 0; i < TutorialScript::STEP_COUNT; ++i) EXPECT_FALSE(TutorialScript::stepText(i).empty()) << i;
    // One past the last step gives an empty text and does not fail.
    EXPECT_TRUE(TutorialScript::stepText(TutorialScript::STEP_COUNT).empty());
}

// The rack as dealt, with the step-3 draw in cell 6: three melds worth 107,
// over the threshold, as the lesson of step 4 says.
TEST_F(TutorialRulesTest, TheDealWithTheFirstDrawScoresOverTheThreshold) {
    const OkeyFace okey = TutorialScript::selection().okey;
    // One entry for each rack cell, empty until a tile is put there. The okey's face is passed
    // along because it decides how a tile is read.
    std::vector<std::optional<Tile>> cells(32);
    for (const RackTile& t : TutorialScript::rack()) cells[static_cast<std::size_t>(t.cell)] = BlockHelper::tileByIndex(t.id, okey);
    const BoardScan before = BoardScorer::scan(cells, false);
    EXPECT_LT(before.score, TutorialScript::OPENING_THRESHOLD);
    cells[TutorialScript::DRAW_CELL] = BlockHelper::tileByIndex(TutorialScript::firstDraw().id, okey);
    const BoardScan after = BoardScorer::scan(cells, false);
    // The nines 8, 60 and 34 make 27, the red run 10 to 13 makes 46 and the run 7 to 10 makes 34,
    // together 107. The drawn tile 63 is the red 12; without it that run is broken, and the score
    // stays under the threshold.
    EXPECT_EQ(after.score, 107u);
    EXPECT_EQ(after.meldIds, (MeldList{{8, 60, 34}, {61, 62, 63, 64}, {84, 85, 86, 87}}));
}

TEST_F(TutorialRulesTest, TheDrawnFaceFollowsTheStep) {
    EXPECT_EQ(TutorialScript::drawnFace(3), TutorialScript::firstDraw());
    EXPECT_EQ(TutorialScript::drawnFace(7), TutorialScript::secondDraw());
    // Steps 3 and 7 are the two at which the player draws from the pile; at the others there is no
    // face to show.
    for (unsigned step : {0u, 1u, 2u, 4u, 5u, 6u, 8u, 9u}) EXPECT_FALSE(TutorialScript::drawnFace(step)) << step;
}

// --- the state ------------------------------------------------------------------

class TutorialStateTest : public ::testing::Test {
protected:
    // The game state is a singleton shared by these tests, so each starts with a new game and a
    // new deal. initGame() must come first, because it empties the id list that initMyHand()
    // appends to.
    TutorialStateTest() {
        gc.initGame(TutorialScript::room(), TutorialScript::localPlayer());
        gc.initMyHand(TutorialScript::handList(), TutorialScript::selection(), 101);
    }
    ~TutorialStateTest() override {
        gc.releaseWidgets();
        // Listeners added by a test refer to its locals, so they are removed before the next test
        // can fire them.
        gc.harvestUpdated.removeAll();
        IGameCoordinator::clearBlockRegistry();
    }
    // Set before the constructor body runs, although it is declared below it, so the body can use
    // it.
    TutorialGameCoordinator& gc = TutorialGameCoordinator::getInstance();
};

TEST_F(TutorialStateTest, ASingletonThatRefusesASecondConstruction) {
    EXPECT_EQ(&TutorialGameCoordinator::getInstance(), &gc);
    try {
        // The instance already exists here, as the fixture holds it, so this construction is the
        // second one. A try block is used because the message is checked as well as the type.
        TutorialGameCoordinator second;
        FAIL() << "constructed twice";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "call getInstance method");
    }
    EXPECT_FALSE(gc.shiftSidesInOkeyBoard());
}

TEST_F(TutorialStateTest, TheDealMakesTheHandAndTheIndicator) {
    EXPECT_EQ(gc.myHand.size(), 21u);
    EXPECT_EQ(gc.myHandIndexes, TutorialScript::handList());
    EXPECT_EQ(gc.openingThreshold, 101u);
    EXPECT_EQ(gc.okey, (OkeyFace{9, BLACK_INDEX}));
    ASSERT_TRUE(gc.indicatorBlock);
    // The indicator carries a placeholder id, so it cannot be mistaken for a tile of the hand.
    EXPECT_EQ(gc.indicatorBlock->rawIndex, INDICATOR_PLACEHOLDER_ID);
    EXPECT_EQ(gc.indicatorBlock->value, 3u);
    // The black 9 shows the okey's face: a fake okey.
    ASSERT_TRUE(gc.myHandDict[8]);
    EXPECT_TRUE(gc.myHandDict[8]->isFakeOkey);
    EXPECT_FALSE(gc.isItMyTurn());  // nothing here gives the local seat the turn
    EXPECT_EQ(gc.currentRound, 1u);  // a room without a round keeps it
    // A second deal without a new start appends the ids again.
    gc.initMyHand(TutorialScript::handList(), TutorialScript::selection(), 101);
    // 21 ids from the fixture's deal and 21 more make 42.
    EXPECT_EQ(gc.myHandIndexes.size(), 42u);
    gc.initGame(TutorialScript::room(), TutorialScript::localPlayer());
    EXPECT_TRUE(gc.myHandIndexes.empty());
}

TEST_F(TutorialStateTest, AddingAndRemovingTiles) {
    int fired = 0;
    // Counts the firings and checks that each one passes an empty list, since no lay-off marks are
    // set in this test.
    gc.harvestUpdated.add([&](const TutorialGameCoordinator::BlockList& l) {
        ++fired;
        EXPECT_TRUE(l.empty());
    });
    // A tile with an id the hand holds already: the id twice, one removal each.
    Block same(9, RED_INDEX, 60);
    gc.addToMyHand(same);
    EXPECT_EQ(std::count(gc.myHandIndexes.begin(), gc.myHandIndexes.end(), 60u), 2);
    EXPECT_EQ(gc.myHand.size(), 22u);
    gc.removeFromMyHand(same);
    EXPECT_EQ(std::count(gc.myHandIndexes.begin(), gc.myHandIndexes.end(), 60u), 1);
    EXPECT_EQ(gc.myHand.size(), 21u);
    // Compared by address, because the dealt tile with the same id is still in the hand.
    EXPECT_TRUE(std::none_of(gc.myHand.begin(), gc.myHand.end(), [&](const auto& r) { return r.get() == &same; }));
    // A rack tile made apart from the hand: the lists stay, its entry is null.
    Block apart(11, YELLOW_INDEX, 101);
    gc.removeFromMyHand(apart);
    EXPECT_EQ(gc.myHand.size(), 21u);
    EXPECT_EQ(gc.myHandIndexes.size(), 21u);
    // The count comes before the indexing below, which would itself create the entry being looked
    // for.
    ASSERT_TRUE(gc.myHandDict.count(101));
    EXPECT_FALSE(gc.myHandDict[101]);
    // One addition and two removals. The last removal fires too, although it took nothing out of
    // the lists.
    EXPECT_EQ(fired, 3);
}

TEST_F(TutorialStateTest, LayOffMarksAndTheEndOfATurn) {
    // Each call replaces the marks of the one before, so an empty list clears them on the tiles as
    // well.
    gc.setHarvestArray({34, 12});
    ASSERT_EQ(gc.myHarvestBlocks.size(), 2u);
    EXPECT_TRUE(gc.myHandDict[34]->isHarvest());
    gc.setHarvestArray({});
    EXPECT_TRUE(gc.myHarvestBlocks.empty());
    EXPECT_FALSE(gc.myHandDict[34]->isHarvest());

    // Everything is given a value that differs from a fresh turn, so it shows which parts
    // resetAfterTurn() clears and which it leaves.
    gc.alreadyOpened = true;
    gc.setOpened = true;
    gc.openedSetArray = {{1, 2, 3}};
    gc.actions = {TutorialGameCoordinator::ACTIONS.LEFT_DRAWN, TutorialGameCoordinator::ACTIONS.SET_OPENED};
    gc.blockDrawn = true;
    gc.midOpenedSetArray = {{1, 2, 3}};
    gc.resetAfterTurn();
    EXPECT_FALSE(gc.setOpened);
    EXPECT_TRUE(gc.openedSetArray.empty());
    EXPECT_TRUE(gc.actions.empty());
    // Kept: a later opening is judged as by a player who has opened.
    EXPECT_TRUE(gc.alreadyOpened);
    EXPECT_TRUE(gc.blockDrawn);
    EXPECT_EQ(gc.midOpenedSetArray.size(), 1u);
    EXPECT_EQ(gc.myHand.size(), 21u);
}

}  // namespace
}  // namespace okey::test
