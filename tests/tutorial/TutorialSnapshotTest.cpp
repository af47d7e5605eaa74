// The tutorial table with the real art at three steps (the first, the
// opening, the last), on a wide and on a squarer screen, into PNGs to look at.
#include "TutorialFixture.h"

#include "platform/gl/Snapshot.h"

namespace okey::test {
namespace {

struct Screen {
    float width, height;
    const char* name;
};

class TutorialSnapshotTest : public TutorialFixture, public ::testing::WithParamInterface<Screen> {
protected:
    TutorialSnapshotTest() : TutorialFixture(GetParam().width, GetParam().height) {}
    // The tour's dim layer is drawn into a texture when a step shows: the
    // context must exist before.
    void SetUp() override {
        if (!plat::gl::OffscreenContext::instance()) GTEST_SKIP() << "no OpenGL ES context";
    }

    void snap(const std::string& what) {
        EXPECT_TRUE(plat::gl::renderToPng(stage, std::string(OKEY_BINARY_DIR) + "/tutorial-" + what + "-" +
                                                     GetParam().name + ".png"));
    }
    // Each target of the shown step lies on the screen, and so does its callout.
    void expectStepOnScreen() {
        ASSERT_NE(tour(), nullptr);
        Step* s = tour()->currentStepObject();
        ASSERT_NE(s, nullptr);
        for (const auto& target : s->element.items) {
            ASSERT_NE(target.get(), nullptr);
            auto b = target->stageBounds();
            ASSERT_TRUE(b);
            EXPECT_GE(b->x, -1);
            EXPECT_GE(b->y, -1);
            EXPECT_LE(b->x + b->width, W + 1);
            EXPECT_LE(b->y + b->height, H + 1);
        }
        ASSERT_NE(s->callout.get(), nullptr);
        auto c = s->callout->stageBounds();
        ASSERT_TRUE(c);
        EXPECT_GE(c->x, -1);
        EXPECT_GE(c->y, -1);
        EXPECT_LE(c->x + c->width, W + 1);
        EXPECT_LE(c->y + c->height, H + 1);
    }
};

TEST_P(TutorialSnapshotTest, FirstOpeningAndLastStep) {
    playTo(0);
    frames(700);  // the callout has faded in
    expectStepOnScreen();
    snap("step0");
    {
        // Away from the targets the table lies under the tour's dim layer.
        auto shown = plat::gl::renderToPixels(stage);
        auto bare = plat::gl::renderToPixels(*table(), static_cast<int>(W), static_cast<int>(H));
        ASSERT_TRUE(shown && bare);
        const auto a = shown->at(static_cast<int>(W * 0.3f), static_cast<int>(H * 0.4f));
        const auto b = bare->at(static_cast<int>(W * 0.3f), static_cast<int>(H * 0.4f));
        EXPECT_NEAR(a[0] + a[1] + a[2], (b[0] + b[1] + b[2]) / 2, 20);
    }

    advanceTo(4);
    frames(1200);
    expectStepOnScreen();
    snap("step4");

    advanceTo(9);
    frames(1200);
    expectStepOnScreen();
    snap("step9");
}

INSTANTIATE_TEST_SUITE_P(Screens, TutorialSnapshotTest,
                         ::testing::Values(Screen{1280, 720, "16x9"}, Screen{1024, 768, "4x3"},
                                           Screen{1600, 720, "20x9"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace okey::test
