// Draws tiles in their looks with the real art into a PNG to look at.
#include <filesystem>

#include "RackFixture.h"
#include "platform/assets/EmbeddedAssets.h"
#include "platform/gl/Snapshot.h"

namespace okey::test {
namespace {

class BlockSnapshotTest : public RackFixture {
protected:
    BlockSnapshotTest() {
        StaticPool::resetShared();  // no blank stand-ins: the atlas itself
        plat::EmbeddedAssets::registerFonts();
        auto& am = StaticPool::am();
        am.enqueue(std::filesystem::path(OKEY_SOURCE_DIR) / "assets/app/atlases/table.xml");
        am.loadQueue();
        for (int i = 0; i < 200 && am.progress() < 1; ++i) runtime.advance(16);
    }
};

TEST_F(BlockSnapshotTest, TilesInTheirLooks) {
    ASSERT_NE(StaticPool::am().getTexture("bg_okey_block"), nullptr);
    stage.setColor(0x2E6B3A);
    Slot* row[7];
    for (int i = 0; i < 7; ++i) {
        auto cell = std::make_unique<Slot>(Block::ON_BOARD_BLOCK);
        cell->setSize(88, 124);
        cell->setPosition(20 + i * 100, 30);
        row[i] = stage.addChild(std::move(cell));
    }
    row[0]->putBlock(tile(7, BLUE_INDEX, 32));
    row[1]->putBlock(tile(13, RED_INDEX, 64));
    row[2]->putBlock(std::make_unique<Block>(5, YELLOW_INDEX, 82, false, true));            // fake okey
    row[3]->putBlock(std::make_unique<Block>(5, YELLOW_INDEX, 104, true, false, true));      // wild, closed
    row[4]->putBlock(tile(1, BLACK_INDEX, 0));
    row[4]->topBlock()->setIsHarvest(true);
    row[5]->putBlock(tile(10, BLUE_INDEX, 35));
    row[5]->topBlock()->enableSimplicity();
    row[6]->putBlock(tile(4, RED_INDEX, 55));
    row[6]->topBlock()->enableHighlight();
    runtime.advance(32);

    auto pixels = plat::gl::renderToPixels(stage);
    if (!pixels) GTEST_SKIP() << "no GL context";
    plat::gl::renderToPng(stage, std::string(OKEY_BINARY_DIR) + "/rack-tiles.png");
    // The middle of an open tile is its light face, not the table's green.
    auto face = pixels->at(20 + 44, 30 + 62);
    EXPECT_GT(face[0], 150);
    EXPECT_GT(face[2], 150);
}

}  // namespace
}  // namespace okey::test
