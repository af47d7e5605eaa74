// The rack: its cells by screen shape, the hand rebuilt into remembered
// cells, single-tile placement and the scan that follows every added tile.
#include <gmock/gmock.h>

#include <optional>
#include <vector>

#include "../RackFixture.h"
#include "rack/OkeyBoard.h"

namespace okey::test {
namespace {

using ::testing::ElementsAre;

// Drives a rack through its public calls and checks where tiles end up, what is scored and which
// widgets stay alive. The fixture puts the rack on the stage with this coordinator, which supplies
// the shifting choice, the harvest ids and the opened flag and receives the pairs found. Scores
// come back through a signal that the fixture counts and stores. Time moves only when a test
// advances the runtime, so delayed scans and flights can be stopped at an exact millisecond. The
// screen ratio, the dragged tile and the id registry are static and shared by all racks.
struct TestCoordinator : IGameCoordinator {
    bool shift = true;
    bool shiftSidesInOkeyBoard() const override { return shift; }
};

class OkeyBoardTest : public RackFixture {
protected:
    OkeyBoardTest() { savedRatio = StaticPool::SCREEN_RATIO; }
    // Runs before the coordinator member and the stage are destroyed, so the rack is disposed
    // while both still exist. Tests that drop the rack themselves set the pointer to null first.
    ~OkeyBoardTest() override {
        if (board) board->dispose();
        StaticPool::SCREEN_RATIO = savedRatio;
    }

    // The ratio has to be set before the rack is built and validated, since it fixes the number of
    // cells. The count of reports starts from zero after the layout, and assigning the new
    // connection drops the one to an earlier rack.
    OkeyBoard& makeBoard(double ratio = 16.0 / 9.0, float width = 1280) {
        StaticPool::SCREEN_RATIO = ratio;
        auto b = std::make_unique<OkeyBoard>();
        b->coordinator = &coordinator;
        b->setSize(width, 200);
        board = stage.addChild(std::move(b));
        board->validate();
        reports = 0;
        scoreConnection = plat::ScopedConnection(board->pointCalculated.add(
            [this](unsigned score, const OkeyBoard::TileMelds& melds, const MeldList&) {
                ++reports;
                lastScore = score;
                lastMelds = melds;
            }));
        return *board;
    }

    // Puts a tile straight into a cell (no scan needed to be pending).
    Block* put(int cell, unsigned value, unsigned color, TileId id, bool wild = false) {
        auto b = std::make_unique<Block>(value, color, id, wild);
        Block* raw = b.get();
        // The cell takes ownership here, so the raw pointer was taken before the move. The tile is
        // then listed by hand, which leaves it both in a cell and in the rack's list without
        // starting a scan.
        board->slots[cell]->putBlock(std::move(b));
        board->blocks.emplace_back(raw);
        return raw;
    }
    // Looks only at the top tile of each cell, so a tile that is dragged, in flight or in limbo
    // gives -1.
    int cellOf(TileId id) const {
        for (std::size_t i = 0; i < board->slots.size(); ++i)
            if (auto* t = board->slots[i]->topBlock(); t && t->rawIndex == id) return static_cast<int>(i);
        return -1;
    }

    TestCoordinator coordinator;
    OkeyBoard* board = nullptr;
    plat::ScopedConnection scoreConnection;
    int reports = 0;
    unsigned lastScore = 0;
    OkeyBoard::TileMelds lastMelds;
    double savedRatio = 0;
};

TEST_F(OkeyBoardTest, CellCountAndSizesFollowTheScreenShape) {
    struct Case {
        double ratio;
        unsigned cells;
        float groupShare;
    };
    for (const Case& c : {Case{1.33, 36, 1.0f}, Case{1.78, 32, 1.0f}, Case{2.1, 36, 0.97f}}) {
        SCOPED_TRACE(c.ratio);
        // The earlier rack leaves the stage before makeBoard overwrites the only pointer to it.
        if (board) board->dispose(), board->removeFromParent(), board = nullptr;
        OkeyBoard& b = makeBoard(c.ratio, 1000);
        ASSERT_EQ(b.slots.size(), c.cells);
        EXPECT_EQ(OkeyBoard::BOARD_SLOT_NUM, c.cells);
        const float cellW = 1000 * c.groupShare / static_cast<float>(c.cells / 2);
        EXPECT_FLOAT_EQ(b.blockGroup()->actualWidth(), 1000 * c.groupShare);
        EXPECT_FLOAT_EQ(b.slots[0]->actualWidth(), cellW);
        EXPECT_FLOAT_EQ(b.slots[0]->actualHeight(), cellW * 1.4f);
        // The second row starts at the half.
        EXPECT_FLOAT_EQ(b.slots[c.cells / 2]->x(), 0);
        EXPECT_GT(b.slots[c.cells / 2]->y(), b.slots[c.cells / 2 - 1]->y());
        EXPECT_TRUE(b.slots[0]->shiftSides);
    }
    // A resize gives every cell its share again.
    board->setSize(640, 200);
    board->validate();
    // The last case's ratio of 2.1 still holds: 640 * 0.97 / 18 is about 34.5.
    EXPECT_FLOAT_EQ(board->slots[5]->actualWidth(), 640 * 0.97f / 18);
}

TEST_F(OkeyBoardTest, TutorialCoordinatorTurnsShiftingOff) {
    coordinator.shift = false;
    makeBoard();
    for (Slot* s : board->slots) EXPECT_FALSE(s->shiftSides);
}

// Two scans are due at 300 ms and the third, asked for at 299, at 599. The first two already score
// 18, because the third tile is in its cell by then even though its own scan is still to come.
TEST_F(OkeyBoardTest, EachAddedTileScansOnce300MsLater) {
    makeBoard();
    board->addBlock(tile(5, BLUE_INDEX, 30));
    board->addBlock(tile(6, BLUE_INDEX, 31));
    runtime.advance(299);
    EXPECT_EQ(reports, 0);
    board->addBlock(tile(7, BLUE_INDEX, 32));
    runtime.advance(1);
    EXPECT_EQ(reports, 2);  // none merged
    EXPECT_EQ(lastScore, 18u);
    runtime.advance(300);
    EXPECT_EQ(reports, 3);
    ASSERT_EQ(lastMelds.size(), 1u);
    EXPECT_EQ(lastMelds[0].size(), 3u);
}

// The clock runs past the 300 ms at which the scan was due, so a timer that outlived the rack
// would show up here.
TEST_F(OkeyBoardTest, ScanPendingWhenTheRackGoesDoesNothing) {
    makeBoard();
    board->addBlock(tile(5, BLUE_INDEX, 30));
    board->dispose();
    board->removeFromParent();
    board = nullptr;
    runtime.advance(400);
    EXPECT_EQ(reports, 0);
}

TEST_F(OkeyBoardTest, ScanScoresPairsAndWritesWildFaces) {
    makeBoard();  // 32 cells, rows of 16
    // Upper row: blue 5, wild, blue 7 | gap | red 8, red 8 alone | gap |
    // red 8, red 8, red 9 (no pair, no meld); 13 and 1 split by the rows.
    put(0, 5, BLUE_INDEX, 30);
    Block* wild = put(1, 5, YELLOW_INDEX, 104, true);
    put(2, 7, BLUE_INDEX, 32);
    Block* p1 = put(4, 8, RED_INDEX, 59);
    Block* p2 = put(5, 8, RED_INDEX, 85);
    put(7, 8, RED_INDEX, 60);
    put(8, 8, RED_INDEX, 86);
    put(9, 9, RED_INDEX, 61);
    put(14, 12, BLACK_INDEX, 11);
    put(15, 13, BLACK_INDEX, 12);
    put(16, 1, BLACK_INDEX, 0);  // first cell of the lower row
    board->calculateBoard();
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(lastScore, 18u);
    // The wild was made as a yellow 5; the scan writes the face it stands for in the meld into the
    // widget itself.
    EXPECT_EQ(wild->value, 6u);
    EXPECT_EQ(wild->colorIndex, BLUE_INDEX);
    ASSERT_EQ(coordinator.validDoubles.size(), 1u);
    EXPECT_EQ(coordinator.validDoubles[0].first.get(), p1);
    EXPECT_EQ(coordinator.validDoubles[0].second.get(), p2);
    ASSERT_EQ(lastMelds.size(), 1u);
    EXPECT_EQ(lastMelds[0][1], wild);

    // Once opened the whole rack's numbered tiles count.
    coordinator.alreadyOpened = true;
    for (Slot* s : board->slots)
        if (auto* t = s->topBlock()) t->dispose();
    put(3, 10, BLACK_INDEX, 9);
    put(20, 3, RED_INDEX, 54);
    put(25, 2, YELLOW_INDEX, 105, true);
    board->calculateBoard();
    // 10 + 3, with no meld needed. The wild's own 2 is left out.
    EXPECT_EQ(lastScore, 13u);
    EXPECT_TRUE(coordinator.validDoubles.empty());  // refilled, not appended
}

// Tiles are matched by id, so new widgets go back to the cells their predecessors held. In value
// order 2, 4 and 9 find cells 6, 7 and 0 free, and 13, which has no remembered cell, takes the
// first empty one, 1.
TEST_F(OkeyBoardTest, RebuiltHandReturnsToRememberedCells) {
    makeBoard();
    put(0, 9, BLUE_INDEX, 34);
    put(6, 2, RED_INDEX, 53);
    put(7, 4, RED_INDEX, 55);
    std::vector<std::unique_ptr<Block>> hand;
    hand.push_back(tile(9, BLUE_INDEX, 34));
    hand.push_back(tile(2, RED_INDEX, 53));
    hand.push_back(tile(4, RED_INDEX, 55));
    hand.push_back(tile(13, BLACK_INDEX, 12));  // new: placed last
    // Set before the rebuild because the new widgets get their harvest mark during it.
    coordinator.harvestArray = {55};
    board->addBlocks(std::move(hand));
    EXPECT_EQ(cellOf(34), 0);
    EXPECT_EQ(cellOf(53), 6);
    EXPECT_EQ(cellOf(55), 7);
    EXPECT_EQ(cellOf(12), 1);
    EXPECT_TRUE(board->slots[7]->topBlock()->isHarvest());
    EXPECT_FALSE(board->slots[6]->topBlock()->isHarvest());
    EXPECT_TRUE(board->oldLocations.empty());
    ASSERT_EQ(board->blocks.size(), 4u);
    EXPECT_EQ(board->blocks.front()->rawIndex, 53u);  // sorted by value
    EXPECT_EQ(board->blocks.back()->rawIndex, 12u);
    // At most one tile in a cell shows that the old widgets made way for the new ones.
    for (Slot* s : board->slots) EXPECT_LE(s->blocks().size(), 1u);
}

TEST_F(OkeyBoardTest, NewLowTileTakesACellAnotherRemembered) {
    makeBoard();
    put(0, 9, BLUE_INDEX, 34);
    put(1, 7, BLUE_INDEX, 32);
    // Handed over from high to low, so the cells below can only follow from the rack's own
    // sorting.
    std::vector<std::unique_ptr<Block>> hand;
    hand.push_back(tile(9, BLUE_INDEX, 34));
    hand.push_back(tile(7, BLUE_INDEX, 32));
    hand.push_back(tile(3, RED_INDEX, 54));
    hand.push_back(tile(2, RED_INDEX, 53));
    board->addBlocks(std::move(hand));
    // 2 and 3 come first and take the first empty cells, which the higher
    // tiles remembered; those then take the first empty ones left.
    EXPECT_EQ(cellOf(53), 0);
    EXPECT_EQ(cellOf(54), 1);
    EXPECT_EQ(cellOf(32), 2);
    EXPECT_EQ(cellOf(34), 3);
}

// Mimics a drag in progress: the tile sits in limbo and the static reference names it. The rebuild
// brings a second widget with id 83, but the held one stays in the list and the registry, and no
// cell shows that id.
TEST_F(OkeyBoardTest, TileBeingDraggedStaysDraggedThroughARebuild) {
    makeBoard();
    Block* held = put(3, 6, YELLOW_INDEX, 83);
    Slot::limbo().addChild(static_cast<plat::DisplayObject*>(held));
    Slot::DRAGGED_BLOCK = plat::DisplayRef<Block>(held);
    std::vector<std::unique_ptr<Block>> hand;
    hand.push_back(tile(6, YELLOW_INDEX, 83));
    hand.push_back(tile(8, YELLOW_INDEX, 85));
    board->addBlocks(std::move(hand));
    EXPECT_EQ(cellOf(83), -1);
    ASSERT_EQ(board->blocks.size(), 2u);
    EXPECT_EQ(board->blocks[0].get(), held);
    EXPECT_EQ(IGameCoordinator::allBlocksDict[83].get(), held);
}

TEST_F(OkeyBoardTest, TileInFlightKeepsItsDestinationThroughARebuild) {
    makeBoard();
    Block* flying = put(2, 6, YELLOW_INDEX, 83);
    runtime.advance(16);
    board->slots[5]->addChildTween(*flying);
    ASSERT_EQ(flying->tweenSlot.get(), board->slots[5]);
    // This overload takes widgets that already exist, so the very tile in flight is handed back to
    // the rack.
    std::vector<Block*> hand{flying};
    board->addBlocks(hand);
    EXPECT_EQ(flying->parent(), &stage);  // its flight places it
    runtime.advance(1000);
    EXPECT_EQ(cellOf(83), 5);

    // A fresh widget of an id in flight takes the flight's cell; the flight
    // then finds it there and leaves one tile.
    board->slots[9]->addChildTween(*flying);
    std::vector<std::unique_ptr<Block>> fresh;
    fresh.push_back(tile(6, YELLOW_INDEX, 83));
    board->addBlocks(std::move(fresh));
    EXPECT_EQ(cellOf(83), 9);
    runtime.advance(1000);
    EXPECT_EQ(board->slots[9]->blocks().size(), 1u);
    EXPECT_EQ(cellOf(83), 9);
}

TEST_F(OkeyBoardTest, SingleTilePlacementAndRemoval) {
    makeBoard();
    for (int i = 0; i < 4; ++i) put(i, 1 + i, BLACK_INDEX, static_cast<TileId>(i));
    // Cells 0 to 3 are taken, so a tile added without an index lands in 4.
    EXPECT_EQ(board->addBlock(tile(9, RED_INDEX, 60)), board->slots[4]);
    EXPECT_EQ(board->addBlock(tile(10, RED_INDEX, 61), 7, false), board->slots[7]);
    EXPECT_FALSE(board->slots[7]->enableDrop);
    // Beyond the rack or onto a taken cell: the first empty one.
    EXPECT_EQ(board->addBlock(tile(11, RED_INDEX, 62), 40), board->slots[5]);
    EXPECT_EQ(board->addBlock(tile(12, RED_INDEX, 63), 0), board->slots[6]);
    EXPECT_EQ(cellOf(63), 6);

    // An empty cell and an index on either side of the range all give null.
    EXPECT_EQ(board->removeBlock(10), nullptr);
    EXPECT_EQ(board->removeBlock(-1), nullptr);
    EXPECT_EQ(board->removeBlock(99), nullptr);
    Block* out = board->removeBlock(7);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->rawIndex, 61u);
    EXPECT_FALSE(board->slots[7]->hasBlock());

    const std::size_t listed = board->blocks.size();
    // A different widget with an id the list already has: the list goes by id and does not grow.
    // Taking the tile out of cell 7 did not unlist it.
    auto again = tile(10, RED_INDEX, 61);
    board->addToBlockArray(*again);
    EXPECT_EQ(board->blocks.size(), listed);
    auto fresh = tile(10, BLUE_INDEX, 35);
    board->addToBlockArray(*fresh);
    EXPECT_EQ(board->blocks.size(), listed + 1);
    // Both extra tiles belong to this function and end with it, so the list lets go of them first.
    board->blocks.clear();
}

// Null means that no cell was free, not that the tile was refused: the rack has taken it over,
// keeps it last in its list and parks it in limbo.
TEST_F(OkeyBoardTest, FullRackKeepsTheTileListedUnshown) {
    makeBoard();
    for (std::size_t i = 0; i < board->slots.size(); ++i)
        put(static_cast<int>(i), 1 + i % 13, static_cast<unsigned>(i / 13), static_cast<TileId>(i));
    auto extra = tile(5, RED_INDEX, 70);
    Block* raw = extra.get();
    EXPECT_EQ(board->addBlock(std::move(extra)), nullptr);
    EXPECT_EQ(board->blocks.back().get(), raw);
    EXPECT_TRUE(Slot::inLimbo(*raw));
}

TEST_F(OkeyBoardTest, EnablingOperationsAndDropsPassOn) {
    makeBoard();
    board->disableSlotsDrop();
    board->disableSlotsDrag();
    for (Slot* s : board->slots) EXPECT_FALSE(s->enableDrop || s->enableTarget);
    board->enableSlotsDrop();
    board->enableSlotsDrag();
    board->setEnableDropSlot(2, false);
    board->setEnableDragSlot(3, false);
    board->setEnableDropSlot(100, false);  // ignored
    EXPECT_FALSE(board->slots[2]->enableDrop);
    EXPECT_FALSE(board->slots[3]->enableTarget);
    EXPECT_TRUE(board->slots[4]->enableDrop && board->slots[4]->enableTarget);

    put(0, 5, RED_INDEX, 56);
    runtime.advance(16);
    std::vector<int> dropped;
    plat::ScopedConnection c(board->droppedBlock.add(
        [&](Block& b, Slot& s) { dropped.push_back(board->indexOf(&s) * 1000 + static_cast<int>(b.rawIndex)); }));
    drag(centreOf(*board->slots[0]), centreOf(*board->slots[5]));
    runtime.advance(16);
    EXPECT_THAT(dropped, ElementsAre(5 * 1000 + 56));
    EXPECT_EQ(cellOf(56), 5);
}

// The references do not keep a widget alive and turn false once it is freed. Six hands of the same
// three ids pass through, yet three widgets remain registered and none is loose, so each rebuild
// has let go of the one before.
TEST_F(OkeyBoardTest, TilesOfAnEarlierHandAreFreedOnceNothingKeepsThem) {
    auto& b = makeBoard();
    auto hand = [] {
        std::vector<std::unique_ptr<Block>> h;
        for (TileId id : {3u, 4u, 5u}) h.push_back(std::make_unique<Block>(id % 13 + 1, 0, id));
        return h;
    };
    b.addBlocks(hand());
    runtime.advance(1000);
    runtime.runDeferred();
    // Taken after the first hand has settled, to watch exactly those widgets.
    std::vector<plat::DisplayRef<Block>> first(b.blocks.begin(), b.blocks.end());
    // Each rebuild from the server's state brings new widgets for the hand.
    for (int i = 0; i < 5; ++i) {
        b.addBlocks(hand());
        runtime.advance(1000);
    }
    runtime.runDeferred();
    EXPECT_EQ(OkeyBoard::looseTileCount(), 0u);
    for (const auto& ref : first) EXPECT_FALSE(ref);
    EXPECT_EQ(IGameCoordinator::allBlocks.size(), 3u);
    EXPECT_THAT(b.blocks, ::testing::SizeIs(3));

    // Tiles the rack still lists wait in limbo unharmed (arranging takes
    // them out of their cells before it puts them back).
    b.removeAllSlots();
    OkeyBoard::releaseLooseTiles();
    runtime.runDeferred();
    EXPECT_EQ(OkeyBoard::looseTileCount(), 3u);
    for (const auto& ref : b.blocks) EXPECT_TRUE(ref);
}

// A tile on the stack has neither a parent nor an owning pointer, so the rack has nothing to take
// ownership from and leaves it out of both list and cells.
TEST_F(OkeyBoardTest, ATileWithoutAnOwnerIsLeftOutNotLost) {
    auto& b = makeBoard();
    Block ownerless(5, 0, 4);
    b.addBlocks(std::vector<Block*>{&ownerless});
    EXPECT_TRUE(b.blocks.empty());
    EXPECT_EQ(cellOf(4), -1);
}

TEST_F(OkeyBoardTest, AddingAListedTileListsItOnce) {
    auto& b = makeBoard();
    Block* t = b.addBlock(std::make_unique<Block>(5, 0, 4), 0)->topBlock();
    // Empties the cells but not the list, so the next call meets a tile that is listed yet shown
    // nowhere.
    b.removeAllSlots();
    b.addBlock(*t, 3);
    EXPECT_EQ(b.blocks.size(), 1u);
    EXPECT_EQ(cellOf(4), 3);
}

}  // namespace
}  // namespace okey::test
