// The discard list: the tiles it shows, its slides, and what its freeing
// leaves of the registry and of the table's own tile widgets.
#include <cmath>
#include <nlohmann/json.hpp>

#include "../RackFixture.h"
#include "platform/anim/Juggler.h"
#include "platform/ui/List.h"
#include "platform/ui/ListCollection.h"
#include "platform/ui/PopUpManager.h"
#include "rack/DiscardedListPopUp.h"
#include "rack/OkeyBlockRenderer.h"
#include "shell/controls/DefaultButton.h"

namespace okey::test {
namespace {

using nlohmann::json;

// Opens the discard list with server-style replies and checks the tiles it shows, its timed slides
// and what is left once it closes. Each id in the reply becomes one list item, and its renderer
// makes a tile widget when a frame runs, so the tests advance the clock before they look. The
// widgets enter the same static registry as the table's own tiles. Much of the checking is
// therefore about the list removing its own entries and no others.
const OkeyFace RED_FOUR{4, RED_INDEX};

// The only art the list gets here is a blank background texture. The pop-up manager is a
// singleton, so each test gives it this fixture's stage as its root.
class DiscardedListPopUpTest : public RackFixture {
protected:
    DiscardedListPopUpTest() {
        StaticPool::am().addTexture("bg_popup", plat::Texture::blank(320, 240));
        plat::ui::PopUpManager::instance().setRoot(&stage);
    }
    // Pop-ups left open by a test are removed and their delayed freeing is run here, before the
    // base fixture takes the stage away.
    ~DiscardedListPopUpTest() override {
        plat::ui::PopUpManager::instance().removeAllPopUps();
        runtime.runDeferred();
    }

    // The single frame creates the renderers, but it also uses up the first 16 ms of the slide,
    // which later timings have to count.
    DiscardedListPopUp* open(const json& reply) {
        auto* popUp = DiscardedListPopUp::open(reply, RED_FOUR);
        runtime.advance(16);
        return popUp;
    }
    // Null means either that the item has no renderer or that its renderer shows no tile.
    static Block* shown(DiscardedListPopUp& p, int index) {
        auto* r = dynamic_cast<OkeyBlockRenderer*>(p.blockList()->rendererFor(index));
        return r ? r->block() : nullptr;
    }
    static int itemCount(DiscardedListPopUp& p) { return p.blockList()->dataProvider()->length(); }
    // The resting position: the space left beside the scaled pop-up, split evenly to both sides.
    static float endX() {
        return static_cast<float>(
            (StaticPool::STAGE_WIDTH - DiscardedListPopUp::DESIGN_WIDTH * StaticPool::STAGE_WIDTH_RATIO) / 2);
    }
};

// Ids 0 and 13 are two copies of the black 1. Id 104 has no face of its own and takes the okey
// passed to open, here the red 4; it is the one drawn closed.
TEST_F(DiscardedListPopUpTest, ShowsEachIdWithTheHandsOkey) {
    auto* popUp = open(json::array({0, 13, 104}));
    ASSERT_NE(popUp, nullptr);
    ASSERT_EQ(itemCount(*popUp), 3);
    struct Expect {
        unsigned value, colorIndex;
        TileId id;
        bool isOkey, closed;
    };
    const Expect expected[] = {{1, BLACK_INDEX, 0, false, false},
                               {1, BLACK_INDEX, 13, false, false},
                               {4, RED_INDEX, 104, true, true}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Block* b = shown(*popUp, i);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->value, expected[i].value);
        EXPECT_EQ(b->colorIndex, expected[i].colorIndex);
        EXPECT_EQ(b->rawIndex, expected[i].id);
        EXPECT_EQ(b->isOkey, expected[i].isOkey);
        EXPECT_EQ(b->isClosed(), expected[i].closed);
        EXPECT_FALSE(b->touchable());
        // The widget fills its renderer.
        auto* r = popUp->blockList()->rendererFor(i);
        EXPECT_FLOAT_EQ(b->width(), r->width());
        EXPECT_FLOAT_EQ(b->height(), r->height());
    }
    // In order, left to right in one row.
    EXPECT_LT(popUp->blockList()->rendererFor(0)->x(), popUp->blockList()->rendererFor(1)->x());
    EXPECT_FLOAT_EQ(popUp->blockList()->rendererFor(0)->y(), popUp->blockList()->rendererFor(2)->y());
    EXPECT_EQ(IGameCoordinator::allBlocks.size(), 3u);
}

// Whatever the reply is, a pop-up opens. Anything but an array gives no items, and an array gives
// one item per entry even when the entry is no tile, so the indexes still match the reply.
TEST_F(DiscardedListPopUpTest, UnusableRepliesOpenAnEmptyOrPartialList) {
    struct Case {
        const char* name;
        json reply;
        int items;
        int tiles;
    };
    const Case cases[] = {
        {"empty", json::array(), 0, 0},
        {"null", nullptr, 0, 0},
        {"object", json{{"a", 1}}, 0, 0},
        {"text", "0,13", 0, 0},
        // Entries that are no tile keep their place but show nothing.
        {"bad entries", json::array({"7", 200, -1, 3.0, 2.5, nullptr, json::array({1}), 5}), 8, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* popUp = open(c.reply);
        ASSERT_NE(popUp, nullptr);
        ASSERT_EQ(itemCount(*popUp), c.items);
        int tiles = 0;
        for (int i = 0; i < c.items; ++i) tiles += shown(*popUp, i) != nullptr;
        EXPECT_EQ(tiles, c.tiles);
        plat::ui::PopUpManager::instance().removeAllPopUps();
        runtime.runDeferred();
    }
    // Injected data without the list at all.
    auto popUp = std::make_unique<DiscardedListPopUp>(RED_FOUR);
    auto* shownPopUp = plat::ui::PopUpManager::instance().addPopUp(std::move(popUp));
    runtime.advance(16);
    EXPECT_EQ(itemCount(*shownPopUp), 0);
}

// The slide in is linear over 500 ms, from one stage width left of the stage to the centre, while
// alpha goes from 0 to 1. With the 16 ms spent in open, 234 more make 250, the half, and another
// 260 pass the end.
TEST_F(DiscardedListPopUpTest, SlidesInThenOutAndFreesItsTiles) {
    auto* popUp = open(json::array({0, 1, 2}));
    const float w = static_cast<float>(StaticPool::STAGE_WIDTH);
    EXPECT_NEAR(popUp->x(), -w + (endX() + w) * 16 / 500, 1.0f);
    runtime.advance(234);  // half way
    EXPECT_NEAR(popUp->x(), (-w + endX()) / 2, 1.0f);
    EXPECT_NEAR(popUp->alpha(), 0.5f, 0.01f);
    runtime.advance(260);
    EXPECT_FLOAT_EQ(popUp->x(), endX());
    EXPECT_FLOAT_EQ(popUp->alpha(), 1);

    // This reference turns false when the widget is freed, which the end of the test relies on.
    plat::DisplayRef<Block> tileInList(shown(*popUp, 0));
    ASSERT_TRUE(tileInList);
    popUp->actionButton()->triggered.dispatch();
    popUp->actionButton()->triggered.dispatch();  // a second tap changes nothing
    runtime.advance(80);
    EXPECT_LT(popUp->x(), endX());
    // After 80 ms the pop-up is moving left but still registered; by 170 ms it has removed itself.
    EXPECT_EQ(plat::ui::PopUpManager::instance().popUpCount(), 1);
    runtime.advance(90);
    runtime.runDeferred();
    EXPECT_EQ(plat::ui::PopUpManager::instance().popUpCount(), 0);
    EXPECT_FALSE(tileInList);
    EXPECT_TRUE(IGameCoordinator::allBlocks.empty());
    EXPECT_TRUE(IGameCoordinator::allBlocksDict.empty());
}

// Both the pile and the list have a widget for id 32. The registry keeps the one that was there
// first, so game code looking up the id still reaches the pile, while id 5 leads to the list's
// tile because no other exists.
TEST_F(DiscardedListPopUpTest, ClosingLeavesThePilesTileShownAndFoundById) {
    auto pile = std::make_unique<Slot>(Block::AVAILABLE_BLOCK);
    pile->setSize(88, 124);
    Slot* pileCell = stage.addChild(std::move(pile));
    pileCell->putBlock(tile(7, BLUE_INDEX, 32));
    Block* pileTile = pileCell->topBlock();
    ASSERT_NE(pileTile, nullptr);

    auto* popUp = open(json::array({32, 5}));
    ASSERT_NE(shown(*popUp, 0), nullptr);
    // While the list is open, the id still leads to the pile's widget.
    EXPECT_EQ(IGameCoordinator::allBlocksDict[32].get(), pileTile);
    EXPECT_EQ(IGameCoordinator::allBlocksDict[5].get(), shown(*popUp, 1));

    plat::ui::PopUpManager::instance().removeAllPopUps();  // as a new game does
    runtime.runDeferred();
    ASSERT_EQ(pileCell->topBlock(), pileTile);
    EXPECT_EQ(pileTile->parent(), pileCell);
    // Closing removes only entries that point at the list's own widgets, so 32 stays and 5 goes.
    EXPECT_EQ(IGameCoordinator::allBlocksDict[32].get(), pileTile);
    EXPECT_FALSE(IGameCoordinator::allBlocksDict.contains(5));
    ASSERT_EQ(IGameCoordinator::allBlocks.size(), 1u);
    EXPECT_EQ(IGameCoordinator::allBlocks[0].get(), pileTile);
}

// Changing an item reuses its renderer, which must drop the old tile before showing the new one.
// One child and two registered tiles, 40 and 1, show that tile 0 has gone; an entry that is no
// tile then leaves just one.
TEST_F(DiscardedListPopUpTest, ARecycledRendererShowsOnlyItsNewTile) {
    auto* popUp = open(json::array({0, 1}));
    auto* data = popUp->blockList()->dataProvider();
    data->setAt(0, std::any(json(40)));
    runtime.advance(16);
    Block* b = shown(*popUp, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->rawIndex, 40u);
    EXPECT_EQ(b->parent()->numChildren(), 1);
    EXPECT_EQ(IGameCoordinator::allBlocks.size(), 2u);
    EXPECT_FALSE(IGameCoordinator::allBlocksDict.contains(0));

    data->setAt(0, std::any(json("junk")));
    runtime.advance(16);
    EXPECT_EQ(shown(*popUp, 0), nullptr);
    EXPECT_EQ(IGameCoordinator::allBlocks.size(), 1u);
}

TEST_F(DiscardedListPopUpTest, NewDataShowsAtOnce) {
    auto* popUp = open(json::array({0}));
    popUp->setInjectedData({{"discardedBlocks", json::array({9, 10, 11})}});
    runtime.advance(16);
    ASSERT_EQ(itemCount(*popUp), 3);
    ASSERT_NE(shown(*popUp, 2), nullptr);
    EXPECT_EQ(shown(*popUp, 2)->rawIndex, 11u);
    // Only the three new tiles are registered, so the one shown before was freed with its item.
    EXPECT_EQ(IGameCoordinator::allBlocks.size(), 3u);
}

// A tile moved out of its renderer belongs to its new cell, and the list must not free it or
// unregister it when it goes.
TEST_F(DiscardedListPopUpTest, RemovedMidSlideOrRobbedOfATileItGoesCleanly) {
    auto* popUp = open(json::array({0, 1}));
    // The table takes a widget it found in the registry into its own cell.
    Block* taken = shown(*popUp, 1);
    ASSERT_NE(taken, nullptr);
    auto cell = std::make_unique<Slot>(Block::ON_BOARD_BLOCK);
    Slot* tableCell = stage.addChild(std::move(cell));
    // Detaching hands over ownership as a plain display object, so it is cast back to a tile
    // before the cell takes it.
    tableCell->putBlock(std::unique_ptr<Block>(static_cast<Block*>(taken->detach().release())));
    runtime.advance(500);

    popUp->actionButton()->triggered.dispatch();
    runtime.advance(50);
    plat::ui::PopUpManager::instance().removeAllPopUps();  // the table goes away mid-slide
    // Runs past the time the slide out would have ended, so a tween still acting on the removed
    // pop-up would show.
    runtime.advance(200);
    EXPECT_EQ(plat::ui::PopUpManager::instance().popUpCount(), 0);
    EXPECT_EQ(tableCell->topBlock(), taken);
    ASSERT_EQ(IGameCoordinator::allBlocks.size(), 1u);
    EXPECT_EQ(IGameCoordinator::allBlocks[0].get(), taken);
}

}  // namespace
}  // namespace okey::test
