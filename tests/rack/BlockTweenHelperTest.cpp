/*
 * Checks the flights of tiles from cell to cell and out to a bare destination. The helper keeps
 * the last place of a tile under its id; addWithTween and removeWithTween start from that record,
 * so a place has to be recorded before they can fly. Time passes only through runtime.advance,
 * which lets a test stop in mid-flight and look at parents, flags and records.
 */
#include "RackFixture.h"

namespace okey::test {
namespace {

class FlightTest : public RackFixture {
protected:
    Slot* cellAt(float x, float y, const std::string& type = Block::ON_BOARD_BLOCK) {
        auto cell = std::make_unique<Slot>(type);
        cell->setSize(40, 56);
        cell->setPosition(x, y);
        Slot* s = stage.addChild(std::move(cell));
        s->validate();
        return s;
    }
    BlockTweenHelper& helper = BlockTweenHelper::getInstance();
};

TEST_F(FlightTest, AddWithTweenFliesFromTheLastPlaceInAnotherCell) {
    Slot* from = cellAt(100, 100);
    Slot* to = cellAt(500, 300);
    Block* b = from->addChild(tile(3, 1, 28));
    from->validate();
    // The flight starts from this record; without it the tile would be placed at once.
    helper.addBlockState(*b);

    helper.addWithTween(b, to, BlockLook::Simple);
    EXPECT_EQ(b->parent(), to);
    EXPECT_TRUE(b->animated());
    EXPECT_NEAR(b->localToGlobal({0, 0}).x, 100, 0.01);  // starts where it was
    // The tile is already the new cell's child, so the animated flag has to keep the cell's layout
    // off it until it lands, somewhere between 400 and 800 ms.
    runtime.advance(400);
    EXPECT_TRUE(b->animated());
    EXPECT_GT(b->localToGlobal({0, 0}).x, 100);
    runtime.advance(400);
    EXPECT_FALSE(b->animated());
    EXPECT_TRUE(b->isSimple());
    to->validate();
    EXPECT_FLOAT_EQ(b->x(), 0);
    EXPECT_FLOAT_EQ(b->width(), 40);
    const BlockState* s = helper.stateOf(28);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->slot.refersTo(to));
    EXPECT_FLOAT_EQ(s->x, 500);
}

TEST_F(FlightTest, NoFlightIntoTheRecordedCellOrWithoutARecord) {
    Slot* cell = cellAt(100, 100);
    Block* b = cell->addChild(tile(3, 1, 28));
    cell->validate();
    helper.addBlockState(*b);
    Slot* other = cellAt(300, 100);
    Block* fresh = other->addChild(tile(4, 1, 29));

    // The cases run in order on shared tiles. In the last one the tile is recorded in the first
    // cell and goes to another, so only NoFlight keeps it from flying. The new place is recorded
    // even when there is no flight.
    struct Case {
        const char* what;
        Block* block;
        Slot* into;
        BlockFlight flight;
    } cases[] = {
        {"the recorded cell", b, cell, BlockFlight::Fly},
        {"no record", fresh, cell, BlockFlight::Fly},
        {"flight switched off", b, other, BlockFlight::NoFlight},
    };
    for (const auto& c : cases) {
        helper.addWithTween(c.block, c.into, BlockLook::Normal, c.flight);
        EXPECT_FALSE(c.block->animated()) << c.what;
        EXPECT_EQ(c.block->parent(), c.into) << c.what;
        EXPECT_TRUE(helper.stateOf(c.block->rawIndex)->slot.refersTo(c.into)) << c.what;
    }
}

TEST_F(FlightTest, FlyInOntoTheSameTileDisposesTheFlyingOne) {
    Slot* pile = cellAt(600, 100, Block::GIVEN_BLOCK);
    pile->addChild(tile(8, 2, 59));
    Slot* rackCell = cellAt(100, 400);
    Block* flying = rackCell->addChild(tile(8, 2, 59));
    rackCell->validate();
    ASSERT_EQ(IGameCoordinator::allBlocks.size(), 2u);

    // Both widgets carry id 59. The pile already shows that tile, so one of the two has to go on
    // landing, or pile and registry would hold it twice.
    pile->addChildTween(*flying);
    EXPECT_EQ(flying->tweenSlot.get(), pile);
    runtime.advance(600);
    runtime.runDeferred();
    ASSERT_EQ(pile->blocks().size(), 1u);
    EXPECT_EQ(pile->blocks()[0]->rawIndex, 59u);
    EXPECT_EQ(IGameCoordinator::allBlocks.size(), 1u);
}

TEST_F(FlightTest, FlyInHidesARackCellUntilItLands) {
    Slot* source = cellAt(600, 100, Block::GIVEN_BLOCK);
    Block* b = source->addChild(tile(1, 0, 0));
    source->validate();
    Slot* rackCell = cellAt(100, 400);
    rackCell->addChildTween(*b, std::nullopt, 0.25);
    // The flight takes 250 ms: at 200 the tile is still on the stage, at 260 it is in the cell.
    // The record follows at 280, so it is missing at 260 and there at 300.
    runtime.advance(200);
    EXPECT_FALSE(rackCell->visible());
    EXPECT_FALSE(rackCell->visible());
    EXPECT_EQ(b->parent(), &stage);
    runtime.advance(60);
    EXPECT_TRUE(rackCell->visible());
    EXPECT_EQ(rackCell->topBlock(), b);
    EXPECT_FALSE(b->tweenSlot);
    EXPECT_EQ(helper.stateOf(0), nullptr);  // recorded 30 ms after landing
    runtime.advance(40);
    ASSERT_NE(helper.stateOf(0), nullptr);
    EXPECT_TRUE(helper.stateOf(0)->slot.refersTo(rackCell));
}

TEST_F(FlightTest, RemoveWithTweenEndsAtTheDestinationAlpha) {
    // A missing alpha and an alpha of 0 both end at 1, so the tile stays visible; 0.25 is taken as
    // given.
    struct Case {
        std::optional<float> alpha;
        float expected;
    } cases[] = {{0.25f, 0.25f}, {std::nullopt, 1.0f}, {0.0f, 1.0f}};
    for (const auto& c : cases) {
        Slot* pile = cellAt(100, 100, Block::TAKEN_BLOCK);
        Block* b = pile->addChild(tile(2, 3, 79));
        pile->validate();
        helper.addBlockState(*b);
        plat::DisplayRef<Block> ref(b);
        helper.removeWithTween(b, {700, 50, 20, 28, c.alpha}, BlockRelease::Keep);
        EXPECT_EQ(b->parent(), &stage);
        runtime.advance(800);
        ASSERT_TRUE(ref);
        EXPECT_FLOAT_EQ(b->alpha(), c.expected);
        // Keep leaves the widget alive but in no cell, so its record holds the destination without
        // a slot.
        EXPECT_TRUE(Slot::inLimbo(*b));
        const BlockState* s = helper.stateOf(79);
        ASSERT_NE(s, nullptr);
        EXPECT_FLOAT_EQ(s->x, 700);
        EXPECT_FALSE(s->slot);
    }
    // Freed at the end by default; without a record at once.
    Slot* pile = cellAt(100, 100, Block::TAKEN_BLOCK);
    plat::DisplayRef<Block> gone(pile->addChild(tile(2, 3, 77)));
    helper.removeWithTween(gone.get(), {700, 50, 20, 28, std::nullopt});
    runtime.advance(16);
    EXPECT_FALSE(gone);
}

TEST_F(FlightTest, RecordsOnlyShownTilesAndForgetsOnlyTileIds) {
    plat::Sprite offStage;
    Block* hidden = offStage.addChild(tile(5, 0, 4));
    helper.addBlockState(*hidden);
    // The first tile's parent is not on the stage and this one has no parent, so neither has a
    // stage position to record.
    auto loose = tile(5, 0, 17);
    helper.addBlockState(*loose);
    EXPECT_TRUE(helper.lastBlockState.empty());

    helper.addBlockStateRaw(105, 1, 2, 3, 4);
    helper.addBlockStateRaw(PILE_PLACEHOLDER_ID, 1, 2, 3, 4);
    // This forgets the record of a real tile id, here 105, and keeps the pile placeholder's.
    helper.clearBlockStates();
    EXPECT_EQ(helper.stateOf(105), nullptr);
    EXPECT_NE(helper.stateOf(PILE_PLACEHOLDER_ID), nullptr);
}

}  // namespace
}  // namespace okey::test
