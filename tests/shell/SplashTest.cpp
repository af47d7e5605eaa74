/*
 * Checks the splash that StaticPool puts on a stage, both its animated loading text and its
 * picture. Time moves only through the fixture's manual clock, so the dots can be checked to the
 * millisecond. hideSplash has to remove the splash and its scheduled work, and may be called when
 * nothing is shown. The picture test needs an offscreen GL context and is skipped without one.
 */
#include "shell/Splash.h"

#include <filesystem>

#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/assets/EmbeddedAssets.h"
#include "platform/gl/Snapshot.h"
#include "shell/ShellFixture.h"

namespace okey::test {
namespace {

class SplashTest : public ShellFixture {
protected:
    SplashTest() {
        // Gives the default font size of 24 that the text size is measured against.
        StaticPool::initMetrics(1280, 720, "Linux");
        plat::EmbeddedAssets::registerFonts();
    }
    std::string text() { return StaticPool::splash()->loadingText()->text(); }
    plat::Stage stage{1280, 720};
};

TEST_F(SplashTest, LoadingTextCountsItsDotsEvery500Ms) {
    StaticPool::hideSplash();  // before it is shown: nothing
    StaticPool::showSplash(stage);
    const std::string base = "YÜKLENİYOR";
    // One dot is added every 500 ms, and the step after three dots goes back to none, so the cycle
    // takes 2000 ms. The step at 499 shows that nothing changes early.
    struct Step {
        int64_t atMs;
        std::string text;
    } steps[] = {{0, base}, {499, base}, {500, base + "."}, {1000, base + ".."},
                 {1500, base + "..."}, {2000, base}, {2500, base + "."}};
    int64_t now = 0;
    for (const auto& s : steps) {
        // advance takes a duration, so the time already passed is subtracted: going from 500 to
        // 1000 advances by 500.
        runtime.advance(s.atMs - now);
        now = s.atMs;
        EXPECT_EQ(text(), s.text) << s.atMs;
    }
    plat::TextField* field = StaticPool::splash()->loadingText();
    // Position is a share of the stage, 768 across and 324 down, and the size is 2 x 24 = 48.
    EXPECT_FLOAT_EQ(field->x(), 0.6f * 1280);
    EXPECT_FLOAT_EQ(field->y(), 0.45f * 720);
    EXPECT_FLOAT_EQ(field->fontSize(), 2.0f * StaticPool::DEFAULT_FONT_SIZE);

    StaticPool::hideSplash();
    EXPECT_EQ(stage.getChildByName("splash"), nullptr);
    EXPECT_EQ(runtime.scheduler().pendingCount(), 0u);  // the animation stopped
    StaticPool::hideSplash();  // twice: nothing
}

// A picture of the splash for a person to look at, with the checks a picture allows.
TEST_F(SplashTest, Snapshot) {
    StaticPool::showSplash(stage);
    // At 1500 ms the text has all three dots.
    runtime.advance(1500);
    auto pixels = plat::gl::renderToPixels(stage);
    if (!pixels) GTEST_SKIP() << "no offscreen GL context here";
    const auto path = std::filesystem::path(OKEY_BINARY_DIR) / "snapshots" / "splash.png";
    std::filesystem::create_directories(path.parent_path());
    EXPECT_TRUE(plat::gl::writePng(*pixels, path.string()));

    // The picture covers the stage; the loading text is white where it starts.
    auto corner = pixels->at(5, 5);
    EXPECT_EQ(corner[3], 255);
    plat::Rect bounds = StaticPool::splash()->loadingText()->textBounds();
    int whiteish = 0;
    // The text bounds are relative to the field, so the field's own position is added to get stage
    // pixels.
    const int x0 = static_cast<int>(0.6f * 1280 + bounds.x), y0 = static_cast<int>(0.45f * 720 + bounds.y);
    for (int y = y0; y < y0 + static_cast<int>(bounds.height); ++y)
        for (int x = x0; x < x0 + static_cast<int>(bounds.width); ++x) {
            auto p = pixels->at(x, y);
            // A little below full white also counts, since smoothed glyph edges are not pure
            // white.
            if (p[0] > 230 && p[1] > 230 && p[2] > 230) ++whiteish;
        }
    EXPECT_GT(whiteish, 200);
}

}  // namespace
}  // namespace okey::test
