#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/gl/Snapshot.h"
#include "shell/tour/TourFixture.h"

using namespace okey;

namespace {

class TourSnapshotTest : public tourtest::TourFixture {
protected:
    void SetUp() override {
        if (!plat::gl::OffscreenContext::instance()) GTEST_SKIP() << "no OpenGL ES context";
    }
};

int brightness(const std::array<uint8_t, 4>& c) { return c[0] + c[1] + c[2]; }

// A step over two targets with a pointing hand, written to the build folder
// for a person to look at; the dimmed screen is darker than the holes.
TEST_F(TourSnapshotTest, DimLayerWithHolesCalloutAndHand) {
    Tutorial tour("gift", screen);
    tour.addStep(std::make_shared<Step>(std::vector<plat::DisplayObject*>{targets[0], targets[1]},
                                        "Altın hediyesi vereceğiniz oyuncuyu seçin", "Oyuncu Seç",
                                        StepButton("İptal", "exit"), std::nullopt,
                                        HandOptions{.pointElementIndex = 1}, false,
                                        std::vector<plat::ui::CalloutSide>{plat::ui::CalloutSide::Top}));
    tour.start();
    frames(700);

    const std::string path = std::string(OKEY_BINARY_DIR) + "/tour-snapshot.png";
    ASSERT_TRUE(plat::gl::renderToPng(stage, path));
    auto p = plat::gl::renderToPixels(stage);
    ASSERT_TRUE(p);

    const auto bare = plat::gl::renderToPixels(*screen, static_cast<int>(W), static_cast<int>(H));
    ASSERT_TRUE(bare);
    // Far from any hole: the screen at about half its brightness.
    const auto dim = p->at(60, 660), under = bare->at(60, 660);
    EXPECT_NEAR(brightness(dim), brightness(under) / 2, 20);
    // The centre of a hole shows the screen as it is.
    const auto c = centre(targets[0]);
    EXPECT_NEAR(brightness(p->at(static_cast<int>(c.x), static_cast<int>(c.y))),
                brightness(bare->at(static_cast<int>(c.x), static_cast<int>(c.y))), 12);
}

}  // namespace
