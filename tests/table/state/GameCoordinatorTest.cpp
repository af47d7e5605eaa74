// The table state: defaults, joining a table, the deal, the hand's lay-off
// marks, resets and the widgets the model hands over.
#include <algorithm>

#include "StateFixture.h"
#include "table/IChatPanel.h"

namespace okey::test {
namespace {

using GameCoordinatorTest = StateFixture;

TEST_F(GameCoordinatorTest, FreshInstanceStartsAtItsDefaults) {
    auto& s = gc();
    EXPECT_EQ(s.turnSlot, 1u);
    EXPECT_EQ(s.currentRound, 1u);
    EXPECT_EQ(s.openingThreshold, 101u);
    EXPECT_EQ(s.openingDoubleThreshold, 5u);
    EXPECT_EQ(s.leftDrawnIndex, -1);
    EXPECT_EQ(s.availableBlockNum, 0u);
    EXPECT_FALSE(s.gameStarted);
    EXPECT_FALSE(s.isTournament);
    EXPECT_FALSE(s.myInfo);
    EXPECT_FALSE(s.isItMyTurn());  // no local player yet: no turn, no crash
    EXPECT_TRUE(s.shiftSidesInOkeyBoard());
    EXPECT_EQ(GameCoordinator::MOVE_TYPES.GIVING_BLOCK, 1);
    EXPECT_EQ(GameCoordinator::MOVE_TYPES.GIVING_BACK_BLOCK, 5);
}

TEST_F(GameCoordinatorTest, InitGameTakesTheRoomAndClearsTheTable) {
    struct Case {
        std::optional<std::uint32_t> round;
        std::uint32_t expected;
    } cases[] = {{std::nullopt, 1}, {0, 1}, {3, 3}};
    for (const auto& c : cases) {
        // A new instance per case, then filled by hand, so that the empty values below are the
        // work of initGame and not of construction.
        GameCoordinator::reset(false);
        auto& s = gc();
        s.alreadyOpened = s.blockDrawn = s.leftDrawnOpened = true;
        s.allSetScore = 40;
        s.harvestArray = {3};
        s.midOpenedSetArray = {{1, 2, 3}};
        // The stray widget lives to the end of the loop body, so the registry is empty below
        // because initGame clears it, not because the widget went away.
        Block stray(4, BLACK_INDEX, 3);
        s.initGame(room(c.round), player("me", 2), true);
        EXPECT_EQ(s.currentRound, c.expected);
        EXPECT_EQ(s.roomId, "room-7");
        EXPECT_EQ(s.users.size(), 3u);
        ASSERT_TRUE(s.roomSettings);
        EXPECT_EQ(s.roomSettings->min_coin, 5000);
        EXPECT_EQ(s.myInfo->slot, 2u);
        EXPECT_TRUE(s.isTournament);
        // Joining gives nobody the turn: turnSlot becomes NO_SEAT, not the default 1, until it is
        // set.
        EXPECT_EQ(s.turnSlot, GameCoordinator::NO_SEAT);
        EXPECT_FALSE(s.isItMyTurn());
        EXPECT_FALSE(s.alreadyOpened || s.blockDrawn || s.leftDrawnOpened);
        EXPECT_EQ(s.allSetScore, 0u);
        EXPECT_TRUE(s.harvestArray.empty());
        EXPECT_TRUE(s.midOpenedSetArray.empty());
        EXPECT_TRUE(IGameCoordinator::allBlocks.empty());
        EXPECT_TRUE(IGameCoordinator::allBlocksDict.empty());
    }
    gc().turnSlot = 2;
    EXPECT_TRUE(gc().isItMyTurn());
    // Seat 0 now has both "a" and "a2". Removing by seat takes the first match alone, four entries
    // down to three, so a newcomer listed before the old player's removal stays.
    gc().users.push_back(player("a2", 0));
    gc().removeUserInSeat(0);
    ASSERT_EQ(gc().users.size(), 3u);
    EXPECT_EQ(gc().users.back()._id, "a2");
    gc().removeUserInSeat(3);  // nobody there
    EXPECT_EQ(gc().users.size(), 3u);
}

TEST_F(GameCoordinatorTest, ResetKeepsOnlyThePlayersWhenAsked) {
    gc().initGame(room(4), player("me", 2), true);
    gc().gameStarted = true;
    int fired = 0;
    gc().harvestUpdated.add([&](const auto&) { ++fired; });
    // Shared ownership keeps the old instance alive past the reset, which puts a new one in its
    // place. A plain reference from gc() would not keep it alive, and would not follow to the new
    // one either, hence the repeated gc() calls below.
    auto held = GameCoordinator::shared();

    GameCoordinator::reset(true);
    EXPECT_EQ(gc().users.size(), 3u);
    ASSERT_TRUE(gc().myInfo);
    EXPECT_EQ(gc().myInfo->_id, "me");
    EXPECT_EQ(gc().roomId, "");
    EXPECT_EQ(gc().currentRound, 1u);
    EXPECT_FALSE(gc().gameStarted);
    EXPECT_FALSE(gc().isTournament);
    // The old instance lost its listeners, and a screen still holding it reads
    // it safely.
    EXPECT_NE(held.get(), &gc());
    EXPECT_EQ(held->harvestUpdated.numListeners(), 0u);
    // With a listener attached this call could raise fired; the count of 0 shows that the reset
    // dropped it.
    held->checkHarvestBlocks();
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(held->roomId, "room-7");

    GameCoordinator::reset(false);
    EXPECT_TRUE(gc().users.empty());
    EXPECT_FALSE(gc().myInfo);
}

TEST_F(GameCoordinatorTest, DealMakesTheWidgetsWithTheOkeyFace) {
    // 104 is wild, 70 is the red 6 (the okey's face), 0 the black 1.
    joinAndDeal({0, 104, 70});
    auto& s = gc();
    ASSERT_EQ(s.myHand.size(), 3u);
    EXPECT_EQ(s.myHandIndexes, (std::vector<TileId>{0, 104, 70}));
    Block* wild = s.myHandDict.at(104).get();
    ASSERT_TRUE(wild);
    EXPECT_TRUE(wild->isOkey);
    EXPECT_EQ(wild->value, 6u);
    // Id 70 is 52 + 13 + 5: red, second copy, value 6. A tile that bears the okey's own face is
    // flagged isFakeOkey, while 104 is the real wild and takes on the value 6.
    EXPECT_TRUE(s.myHandDict.at(70)->isFakeOkey);
    ASSERT_TRUE(s.indicatorBlock);
    EXPECT_EQ(s.indicatorBlock->value, 5u);
    EXPECT_EQ(IGameCoordinator::allBlocksDict.at(INDICATOR_PLACEHOLDER_ID).get(), s.indicatorBlock.get());
    EXPECT_EQ(s.indicator, (OkeyFace{5, RED_INDEX}));
    EXPECT_EQ(IGameCoordinator::allBlocks.size(), 4u);
}

TEST_F(GameCoordinatorTest, RefusedHandChangesNothing) {
    joinAndDeal({0, 1, 2});
    std::vector<TileId> tooMany(23);
    for (TileId i = 0; i < 23; ++i) tooMany[i] = i;
    const std::vector<TileId> bad[] = {{0, 106}, {5, 5}, tooMany, {0, PILE_PLACEHOLDER_ID}};
    for (const auto& hand : bad) {
        // The okey and both thresholds differ from those of the first deal, so a refusal that came
        // after some fields were written would show. The old widgets must live on too, so the hand
        // has to be judged before they are freed.
        EXPECT_FALSE(gc().initMyHand(hand, {{1, BLUE_INDEX}, {2, BLUE_INDEX}, std::nullopt}, 90, 4));
        EXPECT_EQ(gc().myHandIndexes, (std::vector<TileId>{0, 1, 2}));
        EXPECT_EQ(gc().openingThreshold, 101u);
        EXPECT_EQ(gc().okey, (OkeyFace{6, RED_INDEX}));
        EXPECT_TRUE(gc().myHand[0]);
    }
}

TEST_F(GameCoordinatorTest, TileTakenFromTheLeftBackInTheHandIsNoLongerOpened) {
    struct Case {
        std::vector<TileId> hand;
        bool stillOpened;
    } cases[] = {{{3, 40, 9}, false}, {{3, 9}, true}};
    for (const auto& c : cases) {
        // initGame clears leftDrawnOpened, so the flag is set after it and before the deal. The
        // deal looks for leftDrawnIndex in the new hand: the first holds 40 and clears the flag,
        // the second lacks it and leaves the flag set.
        gc().initGame(room(), player("me", 2), false);
        gc().leftDrawnIndex = 40;
        gc().leftDrawnOpened = true;
        ASSERT_TRUE(gc().initMyHand(c.hand, selection(), 101, 5));
        EXPECT_EQ(gc().leftDrawnOpened, c.stillOpened);
    }
}

TEST_F(GameCoordinatorTest, WritingTheLayOffIdsReMarksTheHand) {
    std::vector<std::vector<TileId>> seen;
    auto conn = plat::ScopedConnection(gc().harvestUpdated.add([&](const GameCoordinator::BlockList& list) {
        std::vector<TileId> ids;
        for (const auto& b : list) ids.push_back(b->rawIndex);
        seen.push_back(ids);
    }));
    gc().initGame(room(), player("me", 2), false);
    gc().setHarvestArray({1, 2});  // before the deal: nothing to mark
    joinAndDeal({1, 2, 3});
    // The single entry, an empty list, comes from the write before the deal: a write fires even
    // when there is no hand.
    EXPECT_EQ(seen, (std::vector<std::vector<TileId>>{{}}));  // the deal itself fires nothing

    gc().setHarvestArray({3, 1, 50});
    EXPECT_EQ(seen.back(), (std::vector<TileId>{1, 3}));  // in hand order
    EXPECT_TRUE(gc().myHandDict.at(1)->isHarvest());
    EXPECT_FALSE(gc().myHandDict.at(2)->isHarvest());

    // The map's keys take over as the lay-off ids and replace the earlier marks. 77 isn't in the
    // hand, so it is missing from the list the listeners get, but it stays in harvestObject.
    HarvestMap map;
    map[2] = {HarvestOption{}};
    map[77] = {HarvestOption{}};
    gc().setHarvestObject(map);
    EXPECT_EQ(seen.back(), (std::vector<TileId>{2}));
    EXPECT_EQ(gc().harvestObject.size(), 2u);

    gc().setHarvestArray({});
    EXPECT_TRUE(seen.back().empty());
    for (const auto& b : gc().myHand) EXPECT_FALSE(b->isHarvest());
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(GameCoordinatorTest, AddingAndRemovingTilesKeepsTheListsInStep) {
    joinAndDeal({1, 2, 3});
    // Written straight to the field, which marks nothing by itself; addToMyHand has to look the id
    // up and mark the new tile.
    gc().harvestArray = {60};
    Block drawn(9, RED_INDEX, 60);
    gc().addToMyHand(drawn);
    EXPECT_TRUE(drawn.isHarvest());
    gc().addToMyHand(drawn);  // the same widget twice is held once
    EXPECT_EQ(gc().myHandIndexes, (std::vector<TileId>{1, 2, 3, 60}));

    // Not held: the others stay, and so does the entry of a held twin.
    Block stranger(2, BLACK_INDEX, 2);
    Block* twoHeld = gc().myHandDict.at(2).get();
    gc().removeFromMyHand(stranger);
    EXPECT_EQ(gc().myHandIndexes, (std::vector<TileId>{1, 2, 3, 60}));
    EXPECT_EQ(gc().myHand.size(), 4u);
    EXPECT_EQ(gc().myHandDict.at(2).get(), twoHeld);

    gc().removeFromMyHand(drawn);
    EXPECT_FALSE(gc().myHandDict.count(60));
    EXPECT_TRUE(gc().myHarvestBlocks.empty());
}

TEST_F(GameCoordinatorTest, AnIdHeldUnderAnotherWidgetIsNotAddedTwice) {
    // A full state that came before the face of the player's own draw has
    // made the drawn tile already; the revealed widget must not list it again.
    joinAndDeal({7});
    Block* first = gc().myHandDict.at(7).get();
    Block second(8, BLACK_INDEX, 7);
    // Here the id decides: the first widget keeps its place in the list and in myHandDict, even
    // though the registry, a separate map, points to the other one.
    gc().addToMyHand(second);
    EXPECT_EQ(gc().myHandIndexes, (std::vector<TileId>{7}));
    EXPECT_EQ(gc().myHand.size(), 1u);
    EXPECT_EQ(gc().myHandDict.at(7).get(), first);
    // The registry still names the widget made last.
    EXPECT_EQ(IGameCoordinator::allBlocksDict.at(7).get(), &second);
}

TEST_F(GameCoordinatorTest, WidgetsAreOwnedUntilTaken) {
    joinAndDeal({1, 2});
    Block* one = gc().myHand[0].get();
    // takeBlock hands ownership to the caller, so a second call has nothing left to give and
    // returns null. A DisplayRef doesn't own its widget and turns expired when that widget dies.
    auto taken = gc().takeBlock(one);
    ASSERT_EQ(taken.get(), one);
    EXPECT_FALSE(gc().holdsBlock(one));
    EXPECT_EQ(gc().takeBlock(one), nullptr);
    plat::DisplayRef<Block> unplaced = gc().myHand[1];
    plat::DisplayRef<Block> oldIndicator = gc().indicatorBlock;

    // A new deal frees the widgets of the old one that were never placed.
    ASSERT_TRUE(gc().initMyHand(std::vector<TileId>{5}, selection(), 101, 5));
    EXPECT_TRUE(unplaced.expired());
    EXPECT_TRUE(oldIndicator.expired());
    EXPECT_EQ(taken->rawIndex, 1u);
    // Widget 1 outlives the new deal because taken owns it, and its registry entry stays with it;
    // the entry of 2 went when that widget was freed.
    EXPECT_EQ(IGameCoordinator::allBlocksDict.at(1).get(), taken.get());
    EXPECT_FALSE(IGameCoordinator::allBlocksDict.count(2));
}

TEST_F(GameCoordinatorTest, TurnEndEmptiesWhatWasBeingSent) {
    auto& s = gc();
    s.openedSetArray = {{1, 2, 3}};
    s.openedDoubleArray = {{4, 17}};
    s.harvestedArray = {HarvestEntry{5, 0, 1, HarvestKind::RunExtension, std::nullopt}};
    s.allSetIndexes = {{8, 9, 10}};
    s.resetAfterTurn();
    EXPECT_TRUE(s.openedSetArray.empty() && s.openedDoubleArray.empty() && s.harvestedArray.empty());
    EXPECT_EQ(s.allSetIndexes.size(), 1u);
}

class FakeChat final : public IChatPanel {
public:
    // Each new panel displaces the current one, so with two alive the newer alone gets the line.
    FakeChat() { makeCurrent(); }
    void showMessage(const ChatLine& line) override { lines.push_back(line.message); }
    std::vector<std::string> lines;
};

TEST_F(GameCoordinatorTest, ChatLinesGoToTheCurrentPanelOrAreDropped) {
    gc().addMessage({"a", "", "before", 1});  // no panel yet
    {
        FakeChat older;
        FakeChat newer;
        gc().addMessage({"a", "", "selam", 1});
        EXPECT_TRUE(older.lines.empty());
        EXPECT_EQ(newer.lines, std::vector<std::string>{"selam"});
    }
    // The end of a panel has to clear the current pointer, or the next message would go to a
    // destroyed object. Lines sent without a panel aren't kept for later either: "before" never
    // reached newer.
    EXPECT_EQ(IChatPanel::instance(), nullptr);
    gc().addMessage({"a", "", "after", 1});
}

}  // namespace
}  // namespace okey::test
