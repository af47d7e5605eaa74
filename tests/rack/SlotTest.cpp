/*
 * Checks dragging tiles between cells with touches sent to the stage. A press picks up a cell's
 * tile if the cell allows it; on release the tile ends in the cell under the finger, goes back to
 * its source, or is handed to a callback of the source. Callbacks on the cells decide, signals
 * report, and the fixture collects the sounds. In the rack a tile's id is the index of its first
 * cell, so the contents show where tiles moved.
 */
#include <map>
#include <set>

#include "RackFixture.h"

namespace okey::test {
namespace {

constexpr float CELL_W = 36;
constexpr float CELL_H = 50;

class SlotTest : public RackFixture {
protected:
    // One row of rack cells on the stage, as the rack lays them out.
    void makeRack(int n, bool shift = true) {
        row = stage.addChild(std::make_unique<plat::Sprite>());
        row->setPosition(10, 400);
        for (int i = 0; i < n; ++i) {
            auto cell = std::make_unique<Slot>(Block::ON_BOARD_BLOCK, true, true, shift);
            cell->setSize(CELL_W, CELL_H);
            cell->setPosition(i * CELL_W, 0);
            cells.push_back(row->addChild(std::move(cell)));
        }
    }
    Slot* makeCell(const std::string& type, float x, float y, bool enableTarget = true, bool single = true) {
        auto cell = std::make_unique<Slot>(type, enableTarget, single);
        cell->setSize(CELL_W, CELL_H);
        cell->setPosition(x, y);
        return stage.addChild(std::move(cell));
    }
    // Tile id = cell index, so each tile says where it started.
    void fill(const std::set<int>& at) {
        // Value stays within 1 to 13 and colour within 0 to 3: cell 20 gets value 8, colour 0 and
        // id 20.
        for (int i : at) cells[i]->putBlock(tile(1 + i % 13, i % 4, static_cast<TileId>(i)));
        settle();
    }
    void settle() {
        // The rack row is a plain sprite and not a component, so this loop passes it over and the
        // next one validates its cells.
        for (auto& child : stage.children())
            if (auto* c = dynamic_cast<plat::ui::Component*>(child.get())) c->validate();
        for (Slot* c : cells) c->validate();
    }
    // Which tile id lies in each occupied rack cell.
    std::map<int, TileId> contents() const {
        std::map<int, TileId> out;
        // Empty cells get no key, so comparing maps checks the gaps as well as the tiles.
        for (int i = 0; i < static_cast<int>(cells.size()); ++i)
            if (Block* b = cells[i]->topBlock()) out[i] = b->rawIndex;
        return out;
    }

    plat::Sprite* row = nullptr;
    std::vector<Slot*> cells;
};

// A drop on a full cell pushes tiles toward a gap. In the first case 6 is the first gap to the
// right of 4, so tiles 4 and 5 move up one and 7 stays. In the second, cells 20 to 30 are full and
// 31 does not count, so tile 20 moves left to 19. In the third the drag leaves cell 10 empty, so
// tiles 11 and 12 move down one and tile 10 lands in cell 12.
TEST_F(SlotTest, DropOntoAnOccupiedRackCellShiftsTheNeighbours) {
    struct Case {
        const char* what;
        std::set<int> filled;
        int from;  // a rack cell, or -1 for the draw pile
        int onto;
        std::map<int, TileId> after;
    } cases[] = {
        {"right, to the first gap", {3, 4, 5, 7}, -1, 4, {{3, 3}, {4, 90}, {5, 4}, {6, 5}, {7, 7}}},
        {"left, the last cell is never looked at", {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}, -1, 20,
         {{19, 20}, {20, 90}, {21, 21}, {22, 22}, {23, 23}, {24, 24}, {25, 25}, {26, 26}, {27, 27}, {28, 28},
          {29, 29}, {30, 30}}},
        {"left into the cell the drag emptied",
         {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30},
         10,
         12,
         {{10, 11}, {11, 12}, {12, 10}, {13, 13}, {14, 14}, {15, 15}, {16, 16}, {17, 17}, {18, 18}, {19, 19},
          {20, 20}, {21, 21}, {22, 22}, {23, 23}, {24, 24}, {25, 25}, {26, 26}, {27, 27}, {28, 28}, {29, 29},
          {30, 30}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeRack(32);
        Slot* pile = makeCell(Block::AVAILABLE_BLOCK, 600, 100);
        pile->putBlock(tile(5, 2, 90));
        fill(c.filled);
        std::vector<Block*> dropped;
        cells[c.onto]->droppedBlock.add([&](Block& b, Slot&) { dropped.push_back(&b); });

        drag(centreOf(c.from < 0 ? static_cast<plat::DisplayObject&>(*pile) : *cells[c.from]),
             centreOf(*cells[c.onto]));
        ASSERT_EQ(dropped.size(), 1u);
        EXPECT_TRUE(cells[c.onto]->visible() || cells[c.onto]->hasBlock());
        runtime.advance(300);  // the shifts take 0.25 s
        EXPECT_EQ(contents(), c.after);
        for (Slot* cell : cells) EXPECT_TRUE(cell->visible());
        EXPECT_EQ(sounds, std::vector<std::string>{"DROP_BLOCK"});
        EXPECT_FALSE(Slot::DRAGGED_BLOCK);

        // The fixture lives for the whole test, so each case clears up after itself. Old pointers
        // left in cells would come before the next rack's and shift its indexes.
        stage.removeChildren();
        cells.clear();
        sounds.clear();
        runtime.advance(16);
    }
}

TEST_F(SlotTest, CellsThatDoNotStackOrRefuse) {
    // The tutorial's rack does not shift: a drop onto a full cell is ignored.
    makeRack(4, false);
    fill({0, 1});
    drag(centreOf(*cells[0]), centreOf(*cells[1]));
    EXPECT_EQ(contents(), (std::map<int, TileId>{{0, 0}, {1, 1}}));
    EXPECT_TRUE(sounds.empty());

    // A pair cell: refused when empty, ignored when it holds a tile.
    Slot* emptyPair = makeCell(Block::OPENED_BLOCK, 300, 100);
    emptyPair->dropCallback = [](Block&, Slot&) { return false; };
    Slot* fullPair = makeCell(Block::OPENED_BLOCK, 400, 100);
    fullPair->putBlock(tile(3, 3, 80));
    bool asked = false;
    // Would accept the tile and note that it was asked; a full cell has to ignore the drop before
    // it gets this far.
    fullPair->dropCallback = [&](Block&, Slot&) { return asked = true; };
    settle();

    drag(centreOf(*cells[0]), centreOf(*emptyPair));
    EXPECT_EQ(sounds, std::vector<std::string>{"INVALID_MOVE"});
    EXPECT_EQ(cells[0]->topBlock()->rawIndex, 0u);  // back where the source put it

    sounds.clear();
    settle();
    drag(centreOf(*cells[0]), centreOf(*fullPair));
    EXPECT_TRUE(sounds.empty());
    EXPECT_FALSE(asked);
    EXPECT_EQ(cells[0]->topBlock()->rawIndex, 0u);
    EXPECT_EQ(fullPair->blocks().size(), 1u);
}

TEST_F(SlotTest, DrawPileTileOverAMeldRowGoesToTheReturnCallback) {
    Slot* pile = makeCell(Block::AVAILABLE_BLOCK, 100, 100);
    pile->putBlock(tile(0, 0, PILE_PLACEHOLDER_ID));
    // The meld row has enableTarget off. It still reports the drag entering, but on release the
    // tile goes to the pile's dropTargetCallback, which places it itself.
    Slot* meld = makeCell(Block::OPENED_BLOCK, 300, 100, false, false);
    Slot* rackCell = makeCell(Block::ON_BOARD_BLOCK, 500, 100);
    settle();
    int entered = 0;
    meld->dragEntered.add([&](Slot&) { ++entered; });
    Block* returned = nullptr;
    pile->dropTargetCallback = [&](Block& b) {
        returned = &b;
        rackCell->putBlock(b);
    };
    std::vector<Block*> started;
    pile->draggedBlock.add([&](Block& b) { started.push_back(&b); });

    drag(centreOf(*pile), centreOf(*meld));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(returned, started[0]);
    EXPECT_TRUE(meld->blocks().empty());
    EXPECT_EQ(rackCell->topBlock(), started[0]);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(SlotTest, RefusedOrDisabledDrags) {
    Slot* pile = makeCell(Block::TAKEN_BLOCK, 100, 100);
    pile->putBlock(tile(6, 1, 31));
    settle();
    // A refusal here stops the drag before draggedBlock is signalled, and the tile stays in the
    // pile.
    pile->dragCallback = [](Block&, Slot&) { return false; };
    int started = 0;
    pile->draggedBlock.add([&](Block&) { ++started; });
    drag(centreOf(*pile), {600, 600});
    EXPECT_EQ(started, 0);
    EXPECT_EQ(pile->blocks().size(), 1u);

    // The callback is removed so that only enableTarget can stop the second drag. Its press, move
    // and release together count as one disabled touch.
    pile->dragCallback = nullptr;
    pile->enableTarget = false;
    int disabledTouches = 0;
    pile->targetDisabledCallback = [&](Slot&) { ++disabledTouches; };
    drag(centreOf(*pile), {600, 600});
    EXPECT_EQ(started, 0);
    EXPECT_EQ(disabledTouches, 1);
}

TEST_F(SlotTest, DragStillRunningWhenThePileIsDisabledEndsInNoCell) {
    Slot* pile = makeCell(Block::AVAILABLE_BLOCK, 100, 100);
    pile->putBlock(tile(0, 0, PILE_PLACEHOLDER_ID));
    settle();
    bool called = false;
    pile->dropTargetCallback = [&](Block&) { called = true; };
    plat::Point p = centreOf(*pile);
    stage.processTouch(1, plat::TouchPhase::Began, p.x, p.y, 0);
    // The press alone picks up the tile, so the pile can be disabled between pick-up and release.
    ASSERT_TRUE(Slot::DRAGGED_BLOCK);
    plat::DisplayRef<Block> dragged(Slot::DRAGGED_BLOCK.get());
    pile->enableTarget = false;  // the turn ended
    stage.processTouch(1, plat::TouchPhase::Moved, 700, 600, 0);
    stage.processTouch(1, plat::TouchPhase::Ended, 700, 600, 0);
    runtime.advance(16);
    ASSERT_TRUE(dragged);
    // A disabled source neither takes the tile back nor passes it to its callback, so the tile
    // stays alive outside the cells.
    EXPECT_FALSE(called);
    EXPECT_TRUE(pile->blocks().empty());
    EXPECT_TRUE(Slot::inLimbo(*dragged.get()));
    EXPECT_FALSE(Slot::DRAGGED_BLOCK);
}

TEST_F(SlotTest, AcceptedDropRecordsThePlace) {
    makeRack(3);
    fill({0});
    std::vector<std::pair<Block*, Slot*>> drops;
    cells[2]->droppedBlock.add([&](Block& b, Slot& s) { drops.push_back({&b, &s}); });
    drag(centreOf(*cells[0]), centreOf(*cells[2]));
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].second, cells[2]);
    const BlockState* state = BlockTweenHelper::getInstance().stateOf(0);
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->slot.refersTo(cells[2]));
    // The record is in stage coordinates, not the row's: 10 + 2 * 36 = 82.
    EXPECT_FLOAT_EQ(state->x, 10 + 2 * CELL_W);
    EXPECT_FLOAT_EQ(state->width, CELL_W);
}

TEST_F(SlotTest, DisposingACellCancelsItsDrag) {
    Slot* pile = makeCell(Block::TAKEN_BLOCK, 100, 100);
    pile->putBlock(tile(6, 1, 31));
    settle();
    plat::Point p = centreOf(*pile);
    stage.processTouch(1, plat::TouchPhase::Began, p.x, p.y, 0);
    ASSERT_TRUE(plat::ui::DragDropManager::instance().isDragging());
    // The cell goes while its tile is under the finger. The drag has to end with it, the later
    // release must find nothing to drop, and the tile must be gone from the registry too.
    pile->dispose();
    runtime.advance(16);
    EXPECT_FALSE(plat::ui::DragDropManager::instance().isDragging());
    stage.processTouch(1, plat::TouchPhase::Ended, p.x, p.y, 0);
    EXPECT_TRUE(IGameCoordinator::allBlocks.empty());
}

TEST_F(SlotTest, SecondFingerPicksUpNothing) {
    Slot* a = makeCell(Block::TAKEN_BLOCK, 100, 100);
    a->putBlock(tile(6, 1, 31));
    Slot* b = makeCell(Block::TAKEN_BLOCK, 300, 100);
    b->putBlock(tile(7, 1, 32));
    settle();
    int startedB = 0;
    b->draggedBlock.add([&](Block&) { ++startedB; });
    plat::Point pa = centreOf(*a), pb = centreOf(*b);
    stage.processTouch(1, plat::TouchPhase::Began, pa.x, pa.y, 0);
    // The first finger's drag is still running, so this press must leave b's tile where it is.
    // Tile 31 still goes home when the first finger lifts over an empty place.
    stage.processTouch(2, plat::TouchPhase::Began, pb.x, pb.y, 0);
    EXPECT_EQ(startedB, 0);
    EXPECT_EQ(b->pickedUpBlock(), nullptr);
    EXPECT_EQ(b->blocks().size(), 1u);
    stage.processTouch(2, plat::TouchPhase::Ended, pb.x, pb.y, 0);
    stage.processTouch(1, plat::TouchPhase::Ended, 700, 600, 0);
    EXPECT_EQ(a->topBlock()->rawIndex, 31u);
}

// The drag empties cell 1, and tile 2 shifts from cell 2 to cell 3 to make room. When cell 2 then
// refuses, tile 1 goes back to cell 1 but the shift is not undone, so cell 2 ends empty.
TEST_F(SlotTest, RefusedDropAfterAShiftPutsTheTileBack) {
    makeRack(6);
    fill({1, 2});
    cells[2]->dropCallback = [](Block&, Slot&) { return false; };
    drag(centreOf(*cells[1]), centreOf(*cells[2]));
    runtime.advance(300);
    EXPECT_EQ(sounds, std::vector<std::string>{"INVALID_MOVE"});
    EXPECT_EQ(contents(), (std::map<int, TileId>{{1, 1}, {3, 2}}));
}

TEST_F(SlotTest, TileFreedMidFlightLeavesTheCellShown) {
    makeRack(3);
    fill({0});
    plat::DisplayRef<Block> b(cells[0]->topBlock());
    cells[2]->addChildTween(*b.get(), std::nullopt, 0.25);
    // The cell is hidden for the flight. Showing it again must not depend on the tile arriving, or
    // a tile freed on the way would leave the cell hidden for good.
    EXPECT_FALSE(cells[2]->visible());
    b->dispose();
    runtime.advance(300);
    EXPECT_FALSE(b);
    EXPECT_TRUE(cells[2]->visible());
}

}  // namespace
}  // namespace okey::test
