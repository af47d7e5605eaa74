// The widgets a deal makes, with the real art, drawn into a PNG to look at:
// the indicator, then the hand with its lay-off marks and the okey's face.
#include <filesystem>

#include "StateFixture.h"
#include "platform/assets/EmbeddedAssets.h"
#include "platform/display/Stage.h"
#include "platform/gl/Snapshot.h"
#include "rack/Slot.h"

namespace okey::test {
namespace {

class HandSnapshotTest : public StateFixture {
protected:
    HandSnapshotTest() {
        StaticPool::resetShared();  // the atlas itself, no blank stand-ins
        plat::EmbeddedAssets::registerFonts();
        auto& am = StaticPool::am();
        am.enqueue(std::filesystem::path(OKEY_SOURCE_DIR) / "assets/app/atlases/table.xml");
        am.loadQueue();
        for (int i = 0; i < 200 && am.progress() < 1; ++i) runtime.advance(16);
        frameHook = plat::ScopedConnection(stage.attachTo(runtime));
    }
    ~HandSnapshotTest() override { frameHook.disconnect(); }

    Slot* cellAt(float x, float y) {
        auto cell = std::make_unique<Slot>(Block::ON_BOARD_BLOCK);
        cell->setSize(88, 124);
        cell->setPosition(x, y);
        return stage.addChild(std::move(cell));
    }

    plat::Stage stage{1280, 720};
    plat::ScopedConnection frameHook;
};

TEST_F(HandSnapshotTest, DealtHandWithLayOffMarks) {
    ASSERT_NE(StaticPool::am().getTexture("bg_okey_block"), nullptr);
    stage.setColor(0x2E6B3A);
    // Okey red 6: 104 shows its face closed, 70 (red 6) is a fake okey.
    joinAndDeal({0, 14, 32, 104, 70, 51, 90});
    gc().setHarvestArray({14, 51});

    cellAt(20, 20)->putBlock(gc().takeBlock(gc().indicatorBlock.get()));
    for (std::size_t i = 0; i < gc().myHand.size(); ++i)
        cellAt(20 + 100 * static_cast<float>(i), 200)->putBlock(gc().takeBlock(gc().myHand[i].get()));
    runtime.advance(32);
    for (const auto& b : gc().myHand) ASSERT_TRUE(b) << "a placed widget went away";

    auto pixels = plat::gl::renderToPixels(stage);
    if (!pixels) GTEST_SKIP() << "no GL context";
    plat::gl::renderToPng(stage, std::string(OKEY_BINARY_DIR) + "/table-dealt-hand.png");
    // The middle of an open tile is its light face, not the table's green.
    auto face = pixels->at(20 + 44, 200 + 62);
    EXPECT_GT(face[0], 150);
    EXPECT_GT(face[2], 150);
    EXPECT_TRUE(gc().myHandDict.at(14)->isHarvest());
    EXPECT_FALSE(gc().myHandDict.at(0)->isHarvest());
}

}  // namespace
}  // namespace okey::test
