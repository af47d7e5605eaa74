// Draws a scored rack with the real art into a PNG to look at.
#include <filesystem>

#include "../RackFixture.h"
#include "platform/assets/EmbeddedAssets.h"
#include "platform/display/Image.h"
#include "platform/gl/Snapshot.h"
#include "rack/OkeyBoard.h"

namespace okey::test {
namespace {

// Builds a rack from the loaded atlas, lets its delayed scan score two melds and one pair, then
// renders the stage and checks one pixel of the first tile. The fixture loads the art and keeps
// the static screen ratio to put back, because the ratio decides how many cells a rack gets. The
// image part is skipped where there is no GL context, but the score is checked before that.
class OkeyBoardSnapshotTest : public RackFixture {
protected:
    OkeyBoardSnapshotTest() {
        StaticPool::resetShared();  // no blank stand-ins: the atlas itself
        plat::EmbeddedAssets::registerFonts();
        auto& am = StaticPool::am();
        am.enqueue(std::filesystem::path(OKEY_SOURCE_DIR) / "assets/app/atlases/table.xml");
        am.loadQueue();
        // Loading moves on only as the fixture's clock does, so the loop gives it at most 200
        // steps of 16 ms and cannot hang.
        for (int i = 0; i < 200 && am.progress() < 1; ++i) runtime.advance(16);
        savedRatio = StaticPool::SCREEN_RATIO;
    }
    ~OkeyBoardSnapshotTest() override { StaticPool::SCREEN_RATIO = savedRatio; }
    double savedRatio = 0;
};

TEST_F(OkeyBoardSnapshotTest, ScoredRackOnTheTable) {
    ASSERT_NE(StaticPool::am().getTexture("bg_rack"), nullptr);
    StaticPool::SCREEN_RATIO = 16.0 / 9.0;
    stage.setColor(0x2E6B3A);
    IGameCoordinator coordinator;
    auto rack = std::make_unique<OkeyBoard>();
    rack->coordinator = &coordinator;
    rack->setBackgroundSkin(std::make_unique<plat::Image>(StaticPool::am().getTexture("bg_rack")));
    rack->setSize(1200, 250);
    rack->setPosition(40, 440);
    OkeyBoard* board = stage.addChild(std::move(rack));
    board->validate();
    unsigned score = 0;
    plat::ScopedConnection c(board->pointCalculated.add(
        [&](unsigned s, const OkeyBoard::TileMelds&, const MeldList&) { score = s; }));

    board->addBlock(tile(5, BLUE_INDEX, 30), 0);
    board->addBlock(std::make_unique<Block>(5, YELLOW_INDEX, 104, true), 1);
    board->addBlock(tile(7, BLUE_INDEX, 32), 2);
    board->addBlock(tile(11, RED_INDEX, 62), 4);
    board->addBlock(tile(11, BLACK_INDEX, 10), 5);
    board->addBlock(tile(11, YELLOW_INDEX, 88), 6);
    board->addBlock(tile(3, RED_INDEX, 54), 17);
    board->addBlock(tile(3, RED_INDEX, 80), 18);
    runtime.advance(400);
    // Blue 5, the wild as 6 and blue 7 give 18, three elevens give 33; the two red threes count
    // only as a pair.
    EXPECT_EQ(score, 18u + 33u);
    ASSERT_EQ(coordinator.validDoubles.size(), 1u);

    auto pixels = plat::gl::renderToPixels(stage);
    if (!pixels) GTEST_SKIP() << "no GL context";
    plat::gl::renderToPng(stage, std::string(OKEY_BINARY_DIR) + "/rack-board.png");
    // The first cell shows a light tile face, not the table's green.
    auto b = board->slots[0]->stageBounds();
    ASSERT_TRUE(b);
    auto face = pixels->at(static_cast<int>(b->x + b->width / 2), static_cast<int>(b->y + b->height * 0.8f));
    // The table colour has red 46 and blue 58, so both limits fail if no tile was drawn here.
    EXPECT_GT(face[0], 150);
    EXPECT_GT(face[2], 150);
    board->dispose();
}

}  // namespace
}  // namespace okey::test
