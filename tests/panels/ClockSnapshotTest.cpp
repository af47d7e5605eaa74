// Draws the turn clock and the rack points with the real art into a PNG to look at.
#include <filesystem>

#include "ClockFixture.h"
#include "panels/BoardPoint.h"
#include "panels/GameClock.h"
#include "platform/gl/Snapshot.h"

namespace okey::test {
namespace {

class ClockSnapshotTest : public ClockFixture {
protected:
    ClockSnapshotTest() {
        StaticPool::resetShared();  // no blank stand-ins: the atlas itself
        ShellServices::setAssets(&StaticPool::am());
        auto& am = StaticPool::am();
        am.enqueue(std::filesystem::path(OKEY_SOURCE_DIR) / "assets/app/atlases/table.xml");
        am.loadQueue();
        for (int i = 0; i < 200 && am.progress() < 1; ++i) runtime.advance(16);
    }
};

TEST_F(ClockSnapshotTest, ClockPartlyRunAndRackPoints) {
    ASSERT_NE(StaticPool::am().getTexture("bg_clock_outer"), nullptr);
    stage.setColor(0x2E6B3A);
    auto* fresh = stage.addChild(std::make_unique<GameClock>(35));
    fresh->setPosition(160, 160);
    auto* running = stage.addChild(std::make_unique<GameClock>(35));
    running->setPosition(420, 160);
    running->startTimer(10);
    auto* points = stage.addChild(std::make_unique<BoardPoint>());
    points->setPosition(600, 140);
    points->setScore(107);
    runtime.advance(16);

    auto pixels = plat::gl::renderToPixels(stage);
    if (!pixels) GTEST_SKIP() << "no GL context";
    plat::gl::renderToPng(stage, std::string(OKEY_BINARY_DIR) + "/turn-clock.png");
    // The clock's face covers its centre: not the table's green.
    auto centre = pixels->at(160, 160);
    EXPECT_FALSE(centre[0] == 0x2E && centre[1] == 0x6B && centre[2] == 0x3A);
}

}  // namespace
}  // namespace okey::test
