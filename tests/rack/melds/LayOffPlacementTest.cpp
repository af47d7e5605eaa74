// The player's lay-off: a fresh pending list per attempt, the wild tile of a
// swap back in the hand and the rack, the hand tile out of the rack, every
// swap checked before any is applied, and the manual drop keeping only its
// own entries.
#include <gmock/gmock.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "../RackFixture.h"
#include "rack/LayOffPlacement.h"
#include "rack/OkeyBoard.h"

namespace okey::test {
namespace {

using ::testing::ElementsAre;

struct FakeHand : ILayOffHand {
    std::vector<TileId> ids;
    std::vector<TileId> added, removed;
    std::vector<TileId> myHandIndexes() const override { return ids; }
    void addToMyHand(Block& t) override { added.push_back(t.rawIndex); }
    void removeFromMyHand(Block& t) override { removed.push_back(t.rawIndex); }
};

HarvestOption run(std::int64_t row, std::int64_t column) { return {{}, {}, {}, row, 2, column}; }
HarvestOption group(std::int64_t row) { return {{}, {}, {}, row, 1, 1}; }
HarvestOption swap(std::int64_t row, std::int64_t okeyIndex) { return {true, okeyIndex, {}, row, {}, {}}; }

HarvestEntry runEntry(TileId id, std::int64_t row, std::int64_t column) {
    return {id, row, column, HarvestKind::RunExtension, {}};
}
HarvestEntry swapEntry(TileId id, std::int64_t row, std::int64_t column) {
    return {id, row, column, HarvestKind::Swap, {}};
}

class LayOffPlacementTest : public RackFixture {
protected:
    LayOffPlacementTest() {
        auto b = std::make_unique<OkeyBoard>();
        b->setSize(1280, 200);
        board = stage.addChild(std::move(b));
        board->validate();
        tableCell = stage.addChild(std::make_unique<Slot>(Block::OPENED_BLOCK, true, false));
    }
    ~LayOffPlacementTest() override {
        board->dispose();
        tableCell->dispose();
    }

    // A table tile in its row, simple and untouchable.
    Block* onTable(TileId id, bool wild = false) {
        auto b = std::make_unique<Block>(id % 13 + 1, 0, id, wild);
        b->enableSimplicity();
        b->setEnabled(false);
        Block* raw = b.get();
        tableCell->putBlock(std::move(b));
        return raw;
    }
    Block* inRack(TileId id) { return board->addBlock(std::make_unique<Block>(id % 13 + 1, 0, id))->topBlock(); }

    LayOffOutcome harvest(std::optional<std::vector<TileId>> ids = std::nullopt, bool manual = false) {
        LayOffTable table{map, pending, sets, pairs, hand, board};
        return LayOffPlacement::harvest(table, ids, manual);
    }
    bool rackHolds(TileId id) const {
        return std::any_of(board->slots.begin(), board->slots.end(),
                           [id](Slot* s) { return s->topBlock() && s->topBlock()->rawIndex == id; });
    }

    HarvestMap map;
    std::vector<HarvestEntry> pending;
    MeldList sets;
    std::vector<std::pair<TileId, TileId>> pairs;
    FakeHand hand;
    OkeyBoard* board = nullptr;
    Slot* tableCell = nullptr;
};

TEST_F(LayOffPlacementTest, SwapBringsTheWildIntoTheHandAndRack) {
    sets = {{0, 1, 2}, {104, 74, 75}, {85, 59, 33}};
    Block* wild = onTable(104, true);
    inRack(7);
    Block* given = inRack(86);
    hand.ids = {7, 86};
    map = {{7, {run(0, 1)}}, {86, {group(2), swap(1, 0)}}};

    auto out = harvest();
    EXPECT_TRUE(out.send);
    EXPECT_TRUE(out.error.empty());
    EXPECT_THAT(pending, ElementsAre(runEntry(7, 0, 1), swapEntry(86, 1, 0)));
    EXPECT_THAT(hand.added, ElementsAre(104u));
    EXPECT_THAT(hand.removed, ElementsAre(86u));
    EXPECT_FALSE(wild->isSimple());
    EXPECT_TRUE(wild->touchable());
    EXPECT_TRUE(rackHolds(104));
    EXPECT_FALSE(rackHolds(86));
    EXPECT_TRUE(rackHolds(7));  // extensions change nothing here
    given->dispose();
}

TEST_F(LayOffPlacementTest, SwapAfterAFrontExtensionFindsTheWildWhereItNowStands) {
    sets = {{105, 30, 31}};
    onTable(105, true);
    hand.ids = {3, 45};
    map = {{3, {run(0, -1)}}, {45, {swap(0, 0)}}};
    auto out = harvest();
    ASSERT_TRUE(out.error.empty()) << out.error;
    EXPECT_THAT(hand.added, ElementsAre(105u));
}

TEST_F(LayOffPlacementTest, MissingWildWidgetStopsWithoutSending) {
    sets = {{104, 74, 75}};
    hand.ids = {2, 86};
    map = {{2, {run(0, -1)}}, {86, {swap(0, 1)}}};  // the place holds 74, which has no widget
    auto out = harvest();
    EXPECT_FALSE(out.send);
    EXPECT_EQ(out.error, LayOffPlacement::ERROR_NO_BLOCK);
    EXPECT_TRUE(pending.empty());
    EXPECT_TRUE(hand.added.empty());
}

TEST_F(LayOffPlacementTest, ASwapThatCannotBeMadeLeavesEarlierSwapsUnapplied) {
    // Two swaps: the first could be made, the second has no wild widget. The
    // first wild must not be moved into the hand for a lay-off never sent.
    sets = {{104, 74, 75}, {105, 20, 21}};
    Block* wild = onTable(104, true);
    Block* given = inRack(86);
    hand.ids = {86, 19};
    map = {{86, {swap(0, 0)}}, {19, {swap(1, 1)}}};  // row 1 position 1 holds 20, no widget
    auto out = harvest();
    EXPECT_FALSE(out.send);
    EXPECT_EQ(out.error, LayOffPlacement::ERROR_NO_BLOCK);
    EXPECT_TRUE(hand.added.empty());
    EXPECT_TRUE(hand.removed.empty());
    EXPECT_TRUE(wild->isSimple());
    EXPECT_TRUE(rackHolds(86));
    EXPECT_FALSE(rackHolds(104));
    EXPECT_TRUE(pending.empty());
    given->dispose();
}

TEST_F(LayOffPlacementTest, SwapOutsideTheRowsIsRefused) {
    sets = {{104, 74, 75}};
    hand.ids = {86};
    for (auto option : {swap(0, 7), swap(3, 0), swap(-1, 0)}) {
        pending.clear();
        map = {{86, {option}}};
        auto out = harvest();
        EXPECT_FALSE(out.send);
        EXPECT_EQ(out.error, LayOffPlacement::ERROR_BAD_PLACE);
    }
}

TEST_F(LayOffPlacementTest, ManualDropKeepsOnlyTheDroppedTilesEntries) {
    sets = {{0, 1, 2}, {3, 4, 5}};
    hand.ids = {6, 20};
    pending = {runEntry(6, 1, 1)};  // an earlier attempt this turn
    map = {{20, {run(0, 1), run(1, 1)}}};
    auto out = harvest(std::vector<TileId>{20}, true);
    EXPECT_TRUE(out.send);
    EXPECT_THAT(pending, ElementsAre(runEntry(20, 0, 1)));

    // Nothing placeable for the dropped tile, and nothing of it pending.
    pending = {runEntry(6, 1, 1)};
    map = {};
    EXPECT_FALSE(harvest(std::vector<TileId>{20}, true).send);
    EXPECT_TRUE(pending.empty());
}

TEST_F(LayOffPlacementTest, EachAttemptSendsItsOwnEntriesOnly) {
    // An empty map sends nothing, even with entries left from an earlier
    // attempt of the turn: those would be sent a second time.
    hand.ids = {6};
    EXPECT_FALSE(harvest().send);
    pending = {runEntry(6, 1, 1)};
    EXPECT_FALSE(harvest().send);
    EXPECT_TRUE(pending.empty());

    sets = {{0, 1, 2}, {3, 4, 5}};
    map = {{6, {run(1, 1)}}};
    pending = {runEntry(20, 0, 1)};
    EXPECT_TRUE(harvest().send);
    EXPECT_THAT(pending, ElementsAre(runEntry(6, 1, 1)));
}

}  // namespace
}  // namespace okey::test
