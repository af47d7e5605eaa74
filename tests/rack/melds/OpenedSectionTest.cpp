// The table melds area: where each meld's tiles stand, rebuilds and appends,
// pairs, drops of rack tiles on a meld row, and the zoom on the manual clock.
#include <gmock/gmock.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "../RackFixture.h"
#include "platform/display/Quad.h"
#include "platform/ui/Layout.h"
#include "rack/OpenedSection.h"
#include "shell/LanguageSelector.h"

namespace okey::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// One meld and the column expected for each of its tiles, in meld order. Columns count from 0, so
// a tile of value 5 has column 4, which is its id modulo 13.
struct ColumnCase {
    const char* name;
    std::vector<TileId> meld;
    std::vector<int> columns;
};

TEST(OpenedSectionColumns, EachTileStandsUnderItsColumn) {
    // The first numbered tile gives the column of the meld's first place, even when wilds stand
    // before it: 104, 17, 18 starts at 17 % 13 = 4 and 17 itself lands in column 5. The rest go
    // rightwards if they fit. Four 12s from column 11 would need column 14, so they run leftwards
    // to 8. Eight tiles from column 6 fit neither way: leftwards they reach 0 after seven, and the
    // eighth wraps to 12.
    const std::vector<ColumnCase> cases{
        {"black 5 6 7", {4, 5, 6}, {4, 5, 6}},
        {"red 11 12 13 fits at the end", {62, 63, 64}, {10, 11, 12}},
        {"group of 13s runs leftwards", {12, 38, 64}, {12, 11, 10}},
        {"group of four 12s", {11, 37, 63, 89}, {11, 10, 9, 8}},
        {"wild first, anchored on blue 5", {104, 17, 18}, {4, 5, 6}},
        {"two wilds then black 7 to 12 wrap", {104, 105, 6, 7, 8, 9, 10, 11}, {6, 5, 4, 3, 2, 1, 0, 12}},
        {"only wilds take the first id", {104, 105}, {0, 1}},
        {"empty meld", {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(OpenedSection::serialColumns(c.meld), c.columns) << c.name;
}

// The grids give the tiles the largest size at which the rows in use fit;
// the rows a full hand leaves on the table fit a 1280 x 720 melds area at a
// size that reads like the rack.
TEST(OpenedSectionPlan, RowsInUseFitAtTheLargestTile) {
    // An area size, the rows in use in each grid and the smallest acceptable tile. The bounds are
    // minimums, so a plan that finds larger tiles still passes.
    struct Case {
        const char* name;
        float w, h;
        int serialRows, pairRows;
        float minTile;  // the tile width the rows must at least get
    } cases[] = {
        {"an empty table, zoomed out at 16:9", 720, 300, 0, 0, 40},
        {"eight melds and four pairs, zoomed out at 16:9", 720, 300, 8, 4, 22},
        {"eight melds and four pairs, zoomed in at 16:9", 800, 360, 8, 4, 25},
        {"five melds and two pairs, zoomed in at 16:9", 800, 360, 5, 2, 33},
        {"twelve melds at 4:3", 600, 380, 12, 0, 18},
        {"every row", 800, 360, OpenedSection::SERIAL_ROWS, OpenedSection::DOUBLE_ROWS, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plan = OpenedSection::planGrids(c.w, c.h, c.serialRows, c.pairRows);
        EXPECT_GE(plan.tile, c.minTile);
        // The plan keeps room for a minimum number of rows even on an empty table, so the capacity
        // checks must use the larger of the two counts.
        const int serial = std::max(c.serialRows, OpenedSection::MIN_SHOWN_ROWS);
        const int pairs = std::max(c.pairRows, OpenedSection::MIN_SHOWN_ROWS);
        EXPECT_GE(plan.serialColumns * plan.lines, serial);
        EXPECT_GE(plan.doubleColumns * plan.lines, pairs);
        // Both grids stand side by side and share the same lines. A meld column is 13 tiles wide
        // and a pair column 2, each with padding on both sides, and the padding is measured in
        // tile widths, so the whole width scales with the tile.
        const float across = plan.tile * (plan.serialColumns * (13 + 2 * OpenedSection::ROW_PAD) +
                                          plan.doubleColumns * (2 + 2 * OpenedSection::ROW_PAD));
        EXPECT_LE(across, c.w);
        EXPECT_LE(plan.tile * plan.lines * (OpenedSection::CELL_ASPECT + 2 * OpenedSection::ROW_PAD), c.h);
        // Fewer rows never give smaller tiles.
        EXPECT_GE(OpenedSection::planGrids(c.w, c.h, c.serialRows / 2, c.pairRows / 2).tile, plan.tile);
    }
    // The fifth argument caps the tile width: the result is exactly 30, although the empty table
    // in the same 720 x 300 area gets at least 40.
    EXPECT_FLOAT_EQ(OpenedSection::planGrids(720, 300, 2, 2, 30).tile, 30);
}

// Places the area in a parent sized by percentages, because zooming changes the parent's layout
// data and not the area itself. The callbacks record what the area asks for, so tests can check
// both the request and its effect.
class OpenedSectionTest : public RackFixture {
protected:
    OpenedSectionTest() {
        // The flag is static and so outlives each area. Left set by another test, it would make
        // the tiles here be placed without flights.
        OpenedSection::isZoomTweenActive = false;
        auto holder = std::make_unique<plat::ui::LayoutGroup>();
        holder->setSize(1280, 600);
        parentData = std::make_shared<plat::ui::PercentLayoutData>();
        // These are the unzoomed percentages; zooming in must take them to 100 and zooming out
        // must bring back exactly 90 and 83.
        parentData->setPercentWidth(90);
        parentData->setPercentHeight(83);
        holder->setLayoutData(parentData);
        container = stage.addChild(std::move(holder));
        auto s = std::make_unique<OpenedSection>();
        s->coordinator = &coordinator;
        s->setSize(1200, 520);
        // Stands in for the lay-off: it notes the tile ids and the manual flag, and its answer
        // decides whether a dropped tile stays on the table.
        s->harvestAction = [this](const std::vector<TileId>& ids, bool manual) {
            harvestCalls.push_back({ids, manual});
            return harvestResult;
        };
        s->showError = [this](const std::string& text) { toasts.push_back(text); };
        section = container->addChild(std::move(s));
        section->validate();
    }
    ~OpenedSectionTest() override {
        container->dispose();  // frees the area with it
        OpenedSection::isZoomTweenActive = false;
    }

    // Reads the cells from left to right, so the ids come in column order and not in meld order. A
    // group laid leftwards, such as 12, 38, 64, would read as 64, 38, 12.
    std::vector<TileId> idsIn(int row) const {
        std::vector<TileId> ids;
        for (int c = 0; c < OpenedSection::SERIAL_COLUMNS; ++c)
            for (Block* b : section->serialSlot(row, c)->blocks()) ids.push_back(b->rawIndex);
        return ids;
    }
    // An empty cell gives no value, so comparing it with an expected id fails the check instead of
    // reading through a null tile.
    std::optional<TileId> idAt(int row, int column) const {
        auto* b = section->serialSlot(row, column)->topBlock();
        return b ? std::optional<TileId>(b->rawIndex) : std::nullopt;
    }

    struct HarvestCall {
        std::vector<TileId> ids;
        bool manual;
    };
    IGameCoordinator coordinator;
    std::shared_ptr<plat::ui::PercentLayoutData> parentData;
    plat::ui::LayoutGroup* container = nullptr;
    OpenedSection* section = nullptr;
    std::vector<HarvestCall> harvestCalls;
    bool harvestResult = true;
    std::vector<std::string> toasts;
};

TEST_F(OpenedSectionTest, ReplacingShowsTheMeldsAndKeepsTheModel) {
    // Tile 63 is in the second meld below, so showing that list must mark the drawn tile as
    // opened.
    coordinator.leftDrawnIndex = 63;
    const MeldList melds{{4, 5, 6}, {62, 63, 64}, {12, 38, 64}};
    section->setSerial(melds);
    runtime.advance(1000);
    EXPECT_EQ(coordinator.midOpenedSetArray, melds);
    EXPECT_TRUE(coordinator.leftDrawnOpened);
    EXPECT_EQ(idAt(0, 4), 4u);
    EXPECT_EQ(idAt(1, 12), 64u);
    // The third tile of a group laid leftwards from column 12 stands in column 10, while the same
    // id in the run above stands in column 12.
    EXPECT_EQ(idAt(2, 10), 64u);
    Block* tile = section->serialSlot(0, 4)->topBlock();
    EXPECT_TRUE(tile->isSimple());
    EXPECT_FALSE(tile->touchable());

    // A new list frees the widgets of the old one.
    plat::DisplayRef<Block> old(tile);
    section->setSerial({{20, 21, 22}});
    EXPECT_EQ(old.get(), nullptr);
    EXPECT_TRUE(idsIn(1).empty());
    EXPECT_THAT(idsIn(0), ElementsAre(20u, 21u, 22u));
}

TEST_F(OpenedSectionTest, MeldsBeyondTheLastRowAreDropped) {
    // The last two melds differ from the filler, so row 25 shows that the 26th meld got the last
    // row and that the 27th did not overwrite it. The model still keeps all 27.
    MeldList melds(27, std::vector<TileId>{0, 1, 2});
    melds[25] = {3, 4, 5};
    melds[26] = {6, 7, 8};
    section->setSerial(melds);
    EXPECT_THAT(idsIn(25), ElementsAre(3u, 4u, 5u));
    EXPECT_EQ(coordinator.midOpenedSetArray.size(), 27u);
}

TEST_F(OpenedSectionTest, AppendingPassesOverFilledRowsAndLeavesTheModel) {
    section->setSerial({{0, 1, 2}, {13, 14, 15}});
    // Rows 0 and 1 are taken, so the new melds start at row 2. The model stays at two melds, since
    // this call only adds to what is shown.
    section->setSerial({{30, 31, 32}, {40, 41, 42}}, true, true);
    EXPECT_THAT(idsIn(0), ElementsAre(0u, 1u, 2u));
    EXPECT_THAT(idsIn(2), ElementsAre(30u, 31u, 32u));
    EXPECT_THAT(idsIn(3), ElementsAre(40u, 41u, 42u));
    EXPECT_EQ(coordinator.midOpenedSetArray.size(), 2u);

    // Leaving the model: the rows are replaced, the model is not.
    section->setSerial({{53, 54, 55}}, false, false, true);
    EXPECT_EQ(coordinator.midOpenedSetArray.size(), 2u);
    EXPECT_THAT(idsIn(0), ElementsAre(53u, 54u, 55u));

    // Taking the placements out keeps the widgets alive, in limbo.
    plat::DisplayRef<Block> kept(section->serialSlot(0, 1)->topBlock());
    // The cells give up their tiles without freeing them, so whoever removes them becomes
    // responsible for them. The reference would turn null if the tile had been freed.
    section->removeSerial();
    EXPECT_TRUE(idsIn(0).empty());
    ASSERT_NE(kept.get(), nullptr);
    EXPECT_TRUE(Slot::inLimbo(*kept.get()));
    kept->dispose();
}

TEST_F(OpenedSectionTest, PairsKeepATileThatIsAlreadyInItsCell) {
    // Tile 40 opens the second pair, so pairs must mark the drawn tile as opened just as melds do.
    coordinator.leftDrawnIndex = 40;
    section->setDouble({{1, 27}, {40, 14}});
    EXPECT_EQ(coordinator.midOpenedDoubleArray.size(), 2u);
    EXPECT_TRUE(coordinator.leftDrawnOpened);
    Block* first = section->doubleSlot(0, 0)->topBlock();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(section->doubleSlot(1, 0)->topBlock()->rawIndex, 40u);

    section->setDouble({{1, 27}}, false, true);  // same tile, same cell: kept
    // Compares the widget itself, since a rebuilt tile would carry the same id. The count of one
    // rules out a second widget stacked on the first.
    EXPECT_EQ(section->doubleSlot(0, 0)->topBlock(), first);
    EXPECT_EQ(section->doubleSlot(0, 0)->blocks().size(), 1u);

    section->clearAllDoubleSlots();
    EXPECT_FALSE(section->doubleSlot(0, 0)->hasBlock());
    EXPECT_FALSE(section->doubleSlot(1, 1)->hasBlock());
}

TEST_F(OpenedSectionTest, RebuildDuringAZoomPlacesWithoutFlights) {
    // Gives tile 5 an earlier place to fly from, so that a still tile is the effect of the zoom
    // flag and not of a missing start position.
    BlockTweenHelper::getInstance().addBlockStateRaw(5, 0, 0, 50, 70);
    OpenedSection::isZoomTweenActive = true;
    section->setSerial({{4, 5, 6}});
    Block* tile = section->serialSlot(0, 5)->topBlock();
    ASSERT_NE(tile, nullptr);
    EXPECT_FALSE(tile->animated());
}

// The state before a drop and what must follow: whether the tile stays, whether a lay-off is asked
// for and whether the player sees a message.
struct DropCase {
    const char* name;
    bool gameStarted;
    bool alreadyOpened;
    bool harvestResult;
    bool accepted;
    bool asksLayOff;
    bool toast;
};

TEST_F(OpenedSectionTest, DropOnAMeldRow) {
    // The checks run in order: the game must have started, the player must have opened, and then
    // the lay-off itself must succeed. The first case is refused silently although the player
    // counts as opened; only the second shows a message. A refused lay-off sends the tile back
    // after the request was made.
    const std::vector<DropCase> cases{
        {"before the game", false, true, true, false, false, false},
        {"before opening", true, false, true, false, false, true},
        {"lay-off sent", true, true, true, true, true, false},
        {"lay-off refused", true, true, false, false, true, false},
    };
    auto rackCell = std::make_unique<Slot>(Block::ON_BOARD_BLOCK);
    rackCell->setSize(80, 110);
    // The cell starts at y 600, below the area, so each drag enters the meld rows from outside.
    rackCell->setPosition(20, 600);
    Slot* rack = stage.addChild(std::move(rackCell));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        section->setSerial({{4, 5, 6}});
        coordinator.gameStarted = c.gameStarted;
        coordinator.alreadyOpened = c.alreadyOpened;
        harvestResult = c.harvestResult;
        harvestCalls.clear();
        toasts.clear();
        sounds.clear();
        rack->putBlock(tile(9, 1, 21));
        rack->validate();
        runtime.advance(16);
        // Only row 0 holds a meld, so the drop lands in an empty cell of an empty row. The lay-off
        // gets the tile id and not the row.
        Slot* target = section->serialSlot(3, 7);
        drag(centreOf(*rack), centreOf(*target));
        runtime.advance(16);

        EXPECT_EQ(target->hasBlock(), c.accepted);
        EXPECT_EQ(rack->hasBlock(), !c.accepted);
        EXPECT_THAT(sounds, ElementsAre(c.accepted ? "DROP_BLOCK" : "INVALID_MOVE"));
        ASSERT_EQ(harvestCalls.size(), c.asksLayOff ? 1u : 0u);
        if (c.asksLayOff) {
            EXPECT_THAT(harvestCalls[0].ids, ElementsAre(21u));
            EXPECT_TRUE(harvestCalls[0].manual);
        }
        if (c.toast)
            EXPECT_THAT(toasts,
                        ElementsAre(LanguageSelector::GAME_SCREEN.LABELS.ALERT_YOU_MUST_OPEN_BEFORE_HARVEST.text()));
        else EXPECT_TRUE(toasts.empty());
        // The drag lights the row, and the end of the drag must put its colour back whether the
        // tile was accepted or not.
        EXPECT_EQ(section->serialRowBackground(3)->color(), OpenedSection::ROW_COLOR);
        // The tile ends in the rack or in the target depending on the case, so both cells are
        // emptied before the next one.
        for (Block* b : rack->blocks()) b->dispose();
        for (Block* b : target->blocks()) b->dispose();
    }
}

TEST_F(OpenedSectionTest, ZoomGrowsTheParentAfterItsDelayThenRecordsPlaces) {
    section->setSerial({{4, 5, 6}});
    runtime.advance(1000);
    // Forgets the places recorded so far, so that a state found for tile 5 later can only come
    // from the zoom.
    BlockTweenHelper::getInstance().lastBlockState.clear();

    section->zoomPlus();
    EXPECT_TRUE(section->isZoomed());
    // The flag goes up with the call and not with the first movement, so a rebuild during the
    // delay is also placed without flights.
    EXPECT_TRUE(OpenedSection::isZoomTweenActive);
    runtime.advance(550);
    EXPECT_FLOAT_EQ(parentData->percentWidth(), 90);  // still waiting
    runtime.advance(600);
    EXPECT_FLOAT_EQ(parentData->percentWidth(), 100);
    EXPECT_FLOAT_EQ(parentData->percentHeight(), 100);
    EXPECT_FALSE(OpenedSection::isZoomTweenActive);
    // Places are recorded shortly after the zoom has ended and not in the same step, so the state
    // is still missing here and present 60 ms later.
    EXPECT_EQ(BlockTweenHelper::getInstance().stateOf(5), nullptr);
    runtime.advance(60);
    EXPECT_NE(BlockTweenHelper::getInstance().stateOf(5), nullptr);

    section->zoomMinus();
    EXPECT_FALSE(section->isZoomed());
    // Zooming out is complete within 600 ms, whereas zooming in had not even begun to grow the
    // parent after 550 ms.
    runtime.advance(600);
    EXPECT_FLOAT_EQ(parentData->percentWidth(), 90);
    EXPECT_FLOAT_EQ(parentData->percentHeight(), 83);
    EXPECT_FALSE(OpenedSection::isZoomTweenActive);

    // An area freed mid-zoom does not leave the others placing without flights.
    section->zoomPlus();
    section->dispose();
    section = nullptr;
    EXPECT_FALSE(OpenedSection::isZoomTweenActive);
    // Runs well past the 1150 ms in which a zoom finished above, so a step still waiting for the
    // freed area would be called here.
    runtime.advance(1500);
}

TEST_F(OpenedSectionTest, ShowsTheRowsInUseAndNoEmptyOnesBeyond) {
    // Counts rows by the visibility of each first cell's parent, as the unused rows exist all the
    // time and are only hidden.
    auto shownRows = [this] {
        int shown = 0;
        for (int r = 0; r < OpenedSection::SERIAL_ROWS; ++r)
            if (section->serialSlot(r, 0)->parent()->visible()) ++shown;
        return shown;
    };
    EXPECT_EQ(shownRows(), OpenedSection::MIN_SHOWN_ROWS);
    const float emptyTile = section->serialSlot(0, 0)->width();
    MeldList melds;
    // Ten runs, from 0, 1, 2 to 9, 10, 11. The last one stands in row 9 and starts at column 9,
    // the cell measured below.
    for (TileId v = 0; v < 10; ++v) melds.push_back({v, static_cast<TileId>(v + 1), static_cast<TileId>(v + 2)});
    section->setSerial(melds);
    runtime.advance(1000);
    EXPECT_EQ(shownRows(), 10);
    const float tileW = section->serialSlot(9, 9)->width();
    EXPECT_LT(tileW, emptyTile);
    // Each tile fills its cell, inside the area.
    Block* last = section->serialSlot(9, 9)->topBlock();
    ASSERT_NE(last, nullptr);
    EXPECT_FLOAT_EQ(last->width(), tileW);
    auto area = section->stageBounds();
    auto b = last->stageBounds();
    ASSERT_TRUE(area && b);
    EXPECT_LE(b->x + b->width, area->x + area->width + 0.5f);
    EXPECT_LE(b->y + b->height, area->y + area->height + 0.5f);

    section->setSerial({{4, 5, 6}});
    // Checked without advancing the clock: the rows and the tile size must go back at once, not at
    // the end of a flight.
    EXPECT_EQ(shownRows(), OpenedSection::MIN_SHOWN_ROWS);
    EXPECT_FLOAT_EQ(section->serialSlot(0, 0)->width(), emptyTile);
}

TEST_F(OpenedSectionTest, DragOverAMeldRowLightsItUntilItLeaves) {
    auto rackCell = std::make_unique<Slot>(Block::ON_BOARD_BLOCK);
    rackCell->setSize(80, 110);
    rackCell->setPosition(20, 600);
    Slot* rack = stage.addChild(std::move(rackCell));
    rack->putBlock(tile(9, 1, 21));
    rack->validate();
    runtime.advance(16);
    auto from = centreOf(*rack);
    auto over = centreOf(*section->serialSlot(2, 3));
    // The touches are sent one by one because the row colour has to be checked while the finger is
    // still down. The same touch id ties them into one drag.
    stage.processTouch(1, plat::TouchPhase::Began, from.x, from.y, clock.nowMs());
    stage.processTouch(1, plat::TouchPhase::Moved, over.x, over.y, clock.nowMs());
    EXPECT_EQ(section->serialRowBackground(2)->color(), OpenedSection::ROW_DRAG_COLOR);
    EXPECT_EQ(section->serialRowBackground(1)->color(), OpenedSection::ROW_COLOR);
    stage.processTouch(1, plat::TouchPhase::Moved, from.x, from.y, clock.nowMs());
    // The highlight must go as soon as the finger is off the row, before the touch ends.
    EXPECT_EQ(section->serialRowBackground(2)->color(), OpenedSection::ROW_COLOR);
    stage.processTouch(1, plat::TouchPhase::Ended, from.x, from.y, clock.nowMs());
    for (Block* b : rack->blocks()) b->dispose();
}

}  // namespace
}  // namespace okey::test
