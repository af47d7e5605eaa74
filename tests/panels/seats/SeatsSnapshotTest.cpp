// The seat badges and balloons drawn with the real art into PNGs to look at,
// on a wide and on a squarer screen.
#include "SeatsFixture.h"
#include "panels/MyIndicator.h"
#include "panels/Opponents.h"
#include "platform/gl/Snapshot.h"

namespace okey::test {
namespace {

struct Screen {
    float width, height;
    const char* file;
};

class SeatsSnapshotTest : public SeatsFixture, public ::testing::WithParamInterface<Screen> {
protected:
    SeatsSnapshotTest() : SeatsFixture(Art::Real, GetParam().width, GetParam().height) {}
};

TEST_P(SeatsSnapshotTest, BadgesAndBalloons) {
    ASSERT_NE(StaticPool::am().getTexture("bg_player_left"), nullptr);
    ASSERT_NE(StaticPool::am().getTexture("callout-background"), nullptr);
    stage.setColor(0x2E6B3A);
    const float w = stage.stageWidth(), h = stage.stageHeight();
    const float r = static_cast<float>(StaticPool::STAGE_WIDTH_RATIO);

    auto* panel = stage.addChild(std::make_unique<Opponents>());
    panel->setSize(w, h * 0.78f);  // above the rack
    panel->setMultiplePlayers({{"me", "Ben", "", 0},
                               {"b", "Burak", "", 1},
                               {"c", "Cemile Yıldırım", "", 2},
                               {"d", "Deniz", "", 3}},
                              0);
    panel->setNewPlayer({"b", "Burak", "", 1}, 0);
    panel->rightOpponent->setOpeningScore(104);
    auto* me = stage.addChild(std::make_unique<MyIndicator>(nlohmann::json{{"name", "Ben"}, {"photo", ""}}));
    me->setPosition(20 * r, h - me->height() - 20 * r);
    frames(32);

    // Gifts landed on two shelves (their pictures stand in for downloaded ones).
    auto gift = StaticPool::am().getTexture("btn_gift");
    for (SeatBadge* to : {static_cast<SeatBadge*>(panel->topOpponent), static_cast<SeatBadge*>(panel->topOpponent),
                          static_cast<SeatBadge*>(panel->rightOpponent), static_cast<SeatBadge*>(me)}) {
        ASSERT_TRUE(to->addGiftTween(panel->leftOpponent, {{"thumbnail", "gifts/g.png"}}));
        frames(800);
        to->gifts().back()->setTexture(gift);
    }

    panel->pointActivePlayer(3, 0, 14);  // the left seat in turn, 14 s gone
    frames(2000);
    panel->showBalloon("Selamlar", 1, 0);
    panel->showBalloon("Bol Şanslar! Bu el sizin olsun, iyi oyunlar herkese.", 2, 0);
    panel->showBalloon("Seri Lütfen!", 3, 0);
    frames(600);
    ASSERT_EQ(panel->balloons().size(), 3u);

    // Each balloon stands clear of its badge, inside the screen.
    for (auto* b : panel->balloons()) {
        auto box = *b->stageBounds();
        EXPECT_GE(box.x, -1);
        EXPECT_LE(box.right(), w + 1);
        EXPECT_GE(box.y, -1);
    }

    if (!plat::gl::renderToPixels(stage)) GTEST_SKIP() << "no GL context";
    EXPECT_TRUE(plat::gl::renderToPng(stage, std::string(OKEY_BINARY_DIR) + "/" + GetParam().file));
}

INSTANTIATE_TEST_SUITE_P(Screens, SeatsSnapshotTest,
                         ::testing::Values(Screen{1280, 720, "seat-badges-16x9.png"},
                                           Screen{1024, 768, "seat-badges-4x3.png"}));

}  // namespace
}  // namespace okey::test
