#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/display/FragmentFilter.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"
#include "platform/gl/Renderer.h"
#include "platform/gl/Window.h"

using namespace plat;

namespace {
constexpr int W = 160, H = 90;  // the window's pixels; the stage has twice as many points

// A picture with a different colour in each texel, so any misplaced sample shows.
std::shared_ptr<Texture> pattern(int w, int h) {
    std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x * 37);
            p[1] = static_cast<uint8_t>(y * 53);
            p[2] = static_cast<uint8_t>((x + y) * 11);
            p[3] = static_cast<uint8_t>(128 + (x * y) % 128);
        }
    return Texture::fromPixels(w, h, std::move(px));
}

// A frame that changes a small part of the stage redraws only that part of
// the kept picture; what reaches the screen must be what a whole redraw of
// the same tree gives, to the byte.
class RedrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = gl::Window::open({W, H, "redraw", true});
        if (!window) GTEST_SKIP() << "no window";
        background = stage.addChild(std::make_unique<Image>(pattern(16, 9)));
        background->setWidth(320);
        background->setHeight(180);
        picture = stage.addChild(std::make_unique<Image>(pattern(8, 8)));
        picture->setPosition(100.3f, 40.7f);
        picture->setScale(3.1f);
        picture->setRotation(0.3f);
        auto* group = stage.addChild(std::make_unique<Sprite>());
        group->setMask(std::make_unique<Quad>(60, 30));
        group->setPosition(200, 20);
        masked = group->addChild(std::make_unique<Quad>(50, 50, 0x00FF00));
        masked->setAlpha(0.6f);
        mover = stage.addChild(std::make_unique<Quad>(11.5f, 7.25f, 0xFF8020));
        mover->setPosition(30.5f, 120.25f);
        mover->setAlpha(0.7f);
        dot = stage.addChild(std::make_unique<Quad>(3, 3, 0xFFFFFF));
        dot->setPosition(150.3f, 150.3f);  // no edge through a pixel's centre: either way up it draws alike
        draw();  // the first frame is drawn whole
        EXPECT_EQ(renderer().stats().pixelsRedrawn, W * H);
    }
    gl::Renderer& renderer() { return window->renderer(); }
    std::vector<uint8_t> draw() {
        renderer().renderStage(stage, W, H);
        return renderer().readFramebuffer(W, H);
    }
    // Draws the tree as it is now, first as the kept picture allows, then whole.
    void expectSameAsWholeRedraw(const std::string& what) {
        auto partial = draw();
        redrawn = renderer().stats().pixelsRedrawn;
        renderer().setPartialRedraw(false);
        auto whole = draw();
        renderer().setPartialRedraw(true);
        EXPECT_EQ(renderer().stats().pixelsRedrawn, W * H) << what;
        ASSERT_EQ(partial.size(), whole.size()) << what;
        std::size_t differing = 0;
        for (std::size_t i = 0; i < partial.size(); ++i) differing += partial[i] != whole[i];
        EXPECT_EQ(differing, 0u) << what;
    }

    std::unique_ptr<gl::Window> window;
    Stage stage{320, 180, 0x202040};
    Image* background = nullptr;
    Image* picture = nullptr;
    Quad* masked = nullptr;
    Quad* mover = nullptr;
    Quad* dot = nullptr;
    long long redrawn = 0;
};
}  // namespace

TEST_F(RedrawTest, ASmallChangeRedrawsLittleAndLooksLikeAWholeRedraw) {
    struct Case {
        const char* what;
        std::function<void()> change;
        bool small;  // else the whole screen is drawn again
    };
    const Case cases[] = {
        {"a small quad moves a little", [this] { mover->setPosition(31.75f, 121.5f); }, true},
        {"it moves further", [this] { mover->setPosition(60.1f, 90.3f); }, true},
        {"its colour changes", [this] { mover->setColor(0x1030F0); }, true},
        {"a rotated picture turns", [this] { picture->setRotation(0.35f); }, true},
        {"content inside a mask changes", [this] { masked->setX(7.3f); }, true},
        {"an object goes", [this] { dot->removeFromParent(); }, true},
        {"an object comes",
         [this] { stage.addChild(std::make_unique<Quad>(5, 5, 0xFFFFFF))->setPosition(3, 170); }, true},
        {"it grows over most of the screen", [this] { mover->setScale(20); }, false},
        {"the background changes", [this] { background->setColor(0xC0C0C0); }, false},
        {"the stage colour changes", [this] { stage.setColor(0x000000); }, false},
        {"a filter comes", [this] { picture->setFilter(std::make_shared<ColorMatrixFilter>()); }, false},
        {"the picture's texels change", [this] { picture->setTexture(pattern(8, 8)); }, false},
    };
    for (const Case& c : cases) {
        c.change();
        expectSameAsWholeRedraw(c.what);
        if (c.small) {
            EXPECT_GT(redrawn, 0) << c.what;
            EXPECT_LE(redrawn, W * H * gl::Renderer::MAX_PARTIAL_SHARE) << c.what;
        } else {
            EXPECT_EQ(redrawn, W * H) << c.what;
        }
    }
}

TEST_F(RedrawTest, AnUnchangedTreeRedrawsNothingAndTheScreenStillShowsIt) {
    auto before = draw();
    auto again = draw();
    EXPECT_EQ(renderer().stats().pixelsRedrawn, 0);
    EXPECT_EQ(again, before);
    // The kept picture reaches the screen unchanged: what a drawing straight
    // into memory (rows the other way up) gives.
    auto direct = renderer().renderToPixels(stage, 320, 180, stage.color(), 1, 0.5f);
    ASSERT_EQ(direct.size(), again.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < direct.size(); ++i) differing += direct[i] != again[i];
    EXPECT_EQ(differing, 0u);
}
