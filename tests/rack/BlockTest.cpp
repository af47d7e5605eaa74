/*
 * Checks a tile widget's look, its equality test and its place in the shared registry. The
 * registry is a list of widgets plus a map from tile id to a single widget, so two widgets of one
 * id compete for one map entry. The tests build tiles directly or by id, change or dispose them,
 * then read the parts of the face and both containers.
 */
#include <algorithm>

#include "RackFixture.h"
#include "platform/display/Image.h"
#include "platform/display/Mesh.h"
#include "platform/display/TextField.h"
#include "rules/BlockHelper.h"

namespace okey::test {
namespace {

using Reg = IGameCoordinator;

bool listed(const Block* b) {
    return std::any_of(Reg::allBlocks.begin(), Reg::allBlocks.end(),
                       [b](const plat::DisplayRef<Block>& r) { return r.get() == b; });
}

// Uses find because indexing the map would add an entry and upset checks on its contents. Null
// means no entry, or a reference whose widget is gone.
Block* mapped(TileId id) {
    auto it = Reg::allBlocksDict.find(id);
    return it == Reg::allBlocksDict.end() ? nullptr : it->second.get();
}

class BlockTest : public RackFixture {};

// The flags are not passed in: id 104 alone makes a wild tile, and the okey face gives it value 5
// and yellow. It is closed, so it has no number or circle, and it equals a red 3 whichever of the
// two is asked.
TEST_F(BlockTest, WildTileIsClosedAndPairsWithAnything) {
    auto made = Block::byIndex(104, OkeyFace{5, YELLOW_INDEX});
    ASSERT_TRUE(made);
    Block& wild = *made;
    EXPECT_TRUE(wild.isOkey);
    EXPECT_EQ(wild.value, 5u);
    EXPECT_EQ(wild.colorIndex, YELLOW_INDEX);
    EXPECT_EQ(wild.color, Block::YELLOW);
    EXPECT_TRUE(wild.isClosed());
    EXPECT_EQ(wild.background()->texture(), StaticPool::am().getTexture("bg_okey_block_closed"));
    EXPECT_EQ(wild.numberField(), nullptr);
    EXPECT_EQ(wild.circle(), nullptr);

    Block red3(3, RED_INDEX, 54);
    EXPECT_TRUE(wild.isEquals(red3));
    EXPECT_TRUE(red3.isEquals(wild));
}

TEST_F(BlockTest, OnTheTableAWildTileKeepsItsRackLook) {
    auto wild = Block::byIndex(105, OkeyFace{5, YELLOW_INDEX});
    ASSERT_TRUE(wild);
    wild->enableSimplicity();
    // Its closed art, not a blank white face.
    ASSERT_NE(wild->background(), nullptr);
    EXPECT_EQ(wild->background()->texture(), StaticPool::am().getTexture("bg_okey_block_closed"));
    // The simple background exists but stays hidden, so the closed art is what shows in both
    // modes.
    EXPECT_FALSE(wild->simpleBackground()->visible());
    EXPECT_EQ(wild->numberField(), nullptr);
    wild->disableSimplicity();
    EXPECT_EQ(wild->background()->texture(), StaticPool::am().getTexture("bg_okey_block_closed"));

    // A fake okey shows its icon in its colour there too.
    Block fake(5, YELLOW_INDEX, 82, false, true);
    fake.enableSimplicity();
    ASSERT_NE(fake.fakeOkeyIcon(), nullptr);
    EXPECT_EQ(fake.fakeOkeyIcon()->color(), Block::YELLOW);
    ASSERT_NE(fake.colorDot(), nullptr);
    EXPECT_EQ(fake.colorDot()->color(), Block::YELLOW);
    EXPECT_TRUE(fake.simpleBackground()->visible());
    EXPECT_EQ(wild->colorDot(), nullptr);
}

// Ids 104 and 105 still make tiles, so 106 is the first one past the end. There byIndex returns
// null and leaves nothing registered.
TEST_F(BlockTest, IdsThatAreNoTileMakeNoWidget) {
    for (std::int64_t id : {-1LL, 106LL, 999LL}) EXPECT_EQ(Block::byIndex(id, OkeyFace{5, 3}), nullptr) << id;
    EXPECT_TRUE(Reg::allBlocks.empty());
}

TEST_F(BlockTest, PairTestComparesValueAndColour) {
    struct Case {
        unsigned v1, c1;
        TileId id1;
        unsigned v2, c2;
        TileId id2;
        bool equal;
    } cases[] = {
        {7, BLUE_INDEX, 32, 7, BLUE_INDEX, 45, true},   // the two copies of blue 7
        {7, BLUE_INDEX, 32, 7, RED_INDEX, 58, false},
        {7, BLUE_INDEX, 32, 8, BLUE_INDEX, 33, false},
    };
    // Ids 32 and 45 differ and still match, so the id does not decide; asking both ways shows that
    // the order does not matter either.
    for (const auto& c : cases) {
        Block a(c.v1, c.c1, c.id1), b(c.v2, c.c2, c.id2);
        EXPECT_EQ(a.isEquals(b), c.equal) << c.id1 << " vs " << c.id2;
        EXPECT_EQ(b.isEquals(a), c.equal) << c.id2 << " vs " << c.id1;
    }
}

TEST_F(BlockTest, DisposingOneOfTwoWidgetsOfAnIdLeavesTheOther) {
    plat::Sprite holder;
    Block* first = holder.addChild(tile(12, RED_INDEX, 12));
    Block* second = holder.addChild(tile(12, RED_INDEX, 12));
    ASSERT_EQ(Reg::allBlocks.size(), 2u);
    EXPECT_EQ(mapped(12), second);

    second->dispose();
    runtime.runDeferred();
    EXPECT_TRUE(listed(first));
    EXPECT_EQ(first->parent(), &holder);
    // The map held the widget made last. Its entry goes with it and does not fall back to the
    // first widget, which stays in the list but can no longer be found by id.
    EXPECT_EQ(Reg::allBlocksDict.count(12), 0u);
    EXPECT_EQ(holder.numChildren(), 1);

    first->dispose();
    runtime.runDeferred();
    EXPECT_TRUE(Reg::allBlocks.empty());
    EXPECT_EQ(holder.numChildren(), 0);
}

// The bot's widget carries the same id as the one on the table. It must neither take over the map
// entry when it is made nor remove it when it is disposed.
TEST_F(BlockTest, BotWidgetsStayOutOfTheRegistry) {
    plat::Sprite holder;
    Block* table = holder.addChild(tile(4, BLACK_INDEX, 3));
    Block* bot = holder.addChild(std::make_unique<Block>(4, BLACK_INDEX, 3, false, false, false, BlockUse::Bot));
    EXPECT_FALSE(listed(bot));
    EXPECT_EQ(mapped(3), table);
    bot->dispose();
    runtime.runDeferred();
    EXPECT_TRUE(listed(table));
    EXPECT_EQ(mapped(3), table);
}

// The pile's tile starts closed and gets its real face through updateBlock. A wild tile ends
// closed even when the open look is asked for, a fake okey shows its icon in its colour instead of
// a number, and a plain tile shows its number.
TEST_F(BlockTest, RevealingThePilePlaceholder) {
    struct Case {
        const char* what;
        bool isOkey, isFakeOkey, closedArg;
        bool closed, number, icon;
    } cases[] = {
        {"fake okey", false, true, false, false, false, true},
        {"wild tile, open asked", true, false, false, true, false, false},
        {"plain tile", false, false, false, false, true, false},
    };
    for (const auto& c : cases) {
        Reg::clearBlockRegistry();
        Block pile(0, BLACK_INDEX, PILE_PLACEHOLDER_ID, false, false, true);
        pile.updateBlock(9, RED_INDEX, 60, c.isOkey, c.isFakeOkey, c.closedArg);
        EXPECT_EQ(pile.isClosed(), c.closed) << c.what;
        EXPECT_EQ(pile.numberField() != nullptr, c.number) << c.what;
        EXPECT_EQ(pile.fakeOkeyIcon() != nullptr, c.icon) << c.what;
        if (c.icon) {
            EXPECT_EQ(pile.fakeOkeyIcon()->color(), Block::RED) << c.what;
        }
        EXPECT_EQ(pile.rawIndex, 60u);
        // The tile's own id becomes 60, but its map key stays the placeholder's, so a lookup by 60
        // finds nothing.
        EXPECT_EQ(mapped(PILE_PLACEHOLDER_ID), &pile) << c.what;
        EXPECT_EQ(Reg::allBlocksDict.count(60), 0u) << c.what;
    }
}

TEST_F(BlockTest, FakeOkeyUpdatedToAPlainFaceShowsItsNumber) {
    Block b(5, YELLOW_INDEX, 82, false, true);
    ASSERT_NE(b.fakeOkeyIcon(), nullptr);
    // The flags left out mean a plain open tile, so the icon goes and a number takes its place.
    b.updateBlock(6, BLUE_INDEX, 31);
    EXPECT_FALSE(b.isFakeOkey);
    EXPECT_EQ(b.fakeOkeyIcon(), nullptr);
    ASSERT_NE(b.numberField(), nullptr);
    EXPECT_EQ(b.numberField()->text(), "6");
    EXPECT_EQ(b.numberField()->color(), Block::BLUE);
}

TEST_F(BlockTest, MarksLooksAndTouches) {
    Block b(7, BLUE_INDEX, 32);
    b.setIsHarvest(true);
    b.setIsHarvest(true);
    int marks = 0;
    for (auto& child : b.faceHolder()->children())
        if (child.get() == b.harvestMark()) ++marks;
    EXPECT_EQ(marks, 1);
    EXPECT_EQ(b.faceHolder()->numChildren(), 5);  // background, circle, number, icon, one mark
    b.setIsHarvest(false);
    EXPECT_EQ(b.harvestMark(), nullptr);

    b.enableHighlight();
    EXPECT_EQ(b.background()->color(), Block::TINT_HIGHLIGHT);
    b.disableHighlight();
    EXPECT_EQ(b.background()->color(), Block::TINT_NORMAL);

    b.enableSimplicity();
    // Switching on twice still needs only one switch off: the look is a state, not a count.
    b.enableSimplicity();
    EXPECT_EQ(b.background(), nullptr);
    // On the table a tile still shows its colour, as a disc below its number.
    EXPECT_EQ(b.circle(), nullptr);
    ASSERT_NE(b.colorDot(), nullptr);
    EXPECT_EQ(b.colorDot()->color(), Block::BLUE);
    ASSERT_NE(b.simpleBackground(), nullptr);
    EXPECT_EQ(b.faceHolder()->getChildIndex(b.simpleBackground()), 0);
    EXPECT_FLOAT_EQ(b.numberField()->fontSize(), 54);
    b.disableSimplicity();
    EXPECT_EQ(b.simpleBackground(), nullptr);
    EXPECT_NE(b.background(), nullptr);
    EXPECT_NE(b.circle(), nullptr);
    EXPECT_EQ(b.colorDot(), nullptr);
    EXPECT_FLOAT_EQ(b.numberField()->fontSize(), 36);

    EXPECT_EQ(&b.setEnabled(false), &b);
    EXPECT_FALSE(b.touchable());
}

// Clearing the registry does not free the widgets, so a later dispose has to cope with finding no
// entry of its own.
TEST_F(BlockTest, EmptiedRegistryThenDispose) {
    plat::Sprite holder;
    Block* b = holder.addChild(tile(4, BLACK_INDEX, 30));
    Reg::clearBlockRegistry();
    b->dispose();
    runtime.runDeferred();
    EXPECT_TRUE(Reg::allBlocks.empty());
    EXPECT_TRUE(Reg::allBlocksDict.empty());
}

TEST_F(BlockTest, FreedWithoutDisposeIsNotFoundAnyMore) {
    auto b = tile(2, RED_INDEX, 53);
    b->setName(Block::TAG_RANDOM);
    EXPECT_EQ(Reg::findBlockByName(Block::TAG_RANDOM), b.get());
    // Only the destructor runs here, so it has to take the widget out of both containers by
    // itself.
    b.reset();
    EXPECT_TRUE(Reg::allBlocks.empty());
    EXPECT_TRUE(Reg::allBlocksDict.empty());
    EXPECT_EQ(Reg::findBlockByName(Block::TAG_RANDOM), nullptr);
}

TEST_F(BlockTest, FillsItsCellUnlessAnimated) {
    Slot cell(Block::ON_BOARD_BLOCK);
    cell.setSize(100, 140);
    Block* b = cell.addChild(tile(9, BLACK_INDEX, 8));
    cell.validate();
    EXPECT_FLOAT_EQ(b->width(), 100);
    EXPECT_FLOAT_EQ(b->height(), 140);
    b->validate();
    EXPECT_FLOAT_EQ(b->faceHolder()->scaleX(), 100 / b->artWidth());

    // While animated, the tile keeps the place and size set from outside; otherwise the cell's
    // layout would undo a flight. Once the flag is cleared, the next validate fits it to the cell
    // again.
    b->setAnimated(true);
    b->setPosition(10, 20);
    b->setSize(30, 40);
    cell.validate();
    EXPECT_FLOAT_EQ(b->x(), 10);
    EXPECT_FLOAT_EQ(b->width(), 30);

    b->setAnimated(false);
    cell.validate();
    EXPECT_FLOAT_EQ(b->x(), 0);
    EXPECT_FLOAT_EQ(b->width(), 100);
}

}  // namespace
}  // namespace okey::test

namespace okey::test {
namespace {
TEST_F(BlockTest, OnTheTableATileKeepsItsShapeInAWideCell) {
    Slot cell(Block::OPENED_BLOCK);
    cell.setSize(200, 70);
    Block* b = cell.addChild(tile(12, RED_INDEX, 63));
    b->enableSimplicity();
    cell.validate();
    b->validate();
    // The height sets one scale for both axes, and the spare width is split evenly. If the art
    // were 100 by 140, s would be 0.5, the face 50 wide and its left edge at 75.
    const float s = 70 / b->artHeight();
    EXPECT_FLOAT_EQ(b->faceHolder()->scaleX(), s);
    EXPECT_FLOAT_EQ(b->faceHolder()->scaleY(), s);
    EXPECT_FLOAT_EQ(b->faceHolder()->x(), (200 - b->artWidth() * s) / 2);
    b->disableSimplicity();
    b->validate();
    EXPECT_FLOAT_EQ(b->faceHolder()->scaleX(), 200 / b->artWidth());
    EXPECT_FLOAT_EQ(b->faceHolder()->x(), 0);
}
}  // namespace
}  // namespace okey::test
